#pragma once
// The service's console lines. Every line goes through one replaceable sink (standard output or
// standard error by default), written whole under one lock so lines of threads never interleave.
// Tests install a capturing or counting sink in place of the console.

#include <functional>
#include <string>
#include <string_view>

enum class LogChannel { Out, Err };

// Receives the exact bytes of one write. Called under the log lock: it must not log itself.
using LogSink = std::function<void(LogChannel, std::string_view)>;

// Installs a sink and returns the one it replaces; an empty sink restores the console.
LogSink SetLogSink(LogSink sink);

// Writes bytes as they are through the sink.
void LogWrite(std::string_view bytes, LogChannel channel = LogChannel::Out);

// printf-style, at most 1,023 characters, followed by " \r\n".
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One text and a line feed.
void LogLine(const std::string& text);
// printf-style with nothing added (for lines that carry their own ending).
void LogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same to standard error.
void LogErrorFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Diagnostics no user needs: written (like LogFormat) only when VORN_DEBUG=1 at start.
bool LogDebugEnabled();
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

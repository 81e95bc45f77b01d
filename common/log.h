#pragma once
// The service's console lines. Every line goes through one replaceable sink (standard output or
// standard error by default), written whole under one lock so lines of threads never interleave.
// Tests install a capturing or counting sink in place of the console.
//
// What outside input can make the process write stays bounded: lines it can bring about at will
// (one for each datagram, frame or request a peer sends) go through LogCounted*, which a
// RepeatedLines counter (common/repeated_lines.h) thins out to one line of each shape a minute and
// its count; and the file the console is appended to can be kept under a size (LogFileBound,
// common/log_file_bound.h). The service program sets up both.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class RepeatedLines;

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

// Lines that outside input can make the process write at will, one for each datagram, frame or
// request (a peer's message, a refused request, a datagram that does not decode), any text from
// outside in them cut (QuoteCutForLog). While a counter is installed, a line of a shape already
// written in its minute is only counted. (Debug lines are not counted: with VORN_DEBUG=1 each is
// written.)
// The bytes as they are, at most 1,024 (a line and its end).
void LogCountedWrite(std::string_view bytes);
// The text, at most 1,023 characters, and a line feed.
void LogCountedLine(const std::string& text);
// As LogPrintf: printf-style, at most 1,023 characters, followed by " \r\n".
void LogCountedPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs the counter of the counted lines; false, and nothing changes, while another one is
// installed. The counter must stay until it is removed.
bool InstallLineCounter(RepeatedLines& counter);
// Writes every count the counter holds and removes it, when it is the one installed.
void RemoveLineCounter(RepeatedLines& counter);
// Writes the counts of the minutes that have ended (one line each); the service's node calls it
// once a second, so that a count comes when its minute is over even when no line follows.
void WriteLineCounts();

// Keeps the file at path (a file-system path) under maxBytes while standard output is that file
// (see LogFileBound); replaces any bound set before. False when standard output is not that file.
bool BoundLogFile(const std::string& path, uint64_t maxBytes);
// The console's file is no longer kept under a bound.
void UnboundLogFile();

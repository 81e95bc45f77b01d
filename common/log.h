#pragma once
// The service's diagnostics on standard output.

#include <string>

// printf-style, at most 1,023 characters, followed by " \r\n".
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One text and a line feed, flushed.
void LogLine(const std::string& text);

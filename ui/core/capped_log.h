#pragma once
// The text logs the program keeps below its folder from what other users send (the chat logs,
// "Chat\SysMsg.txt"): appended to, but never longer than a cap. An append that would take a log
// past it rewrites the log (atomically) as its newest part, at most half the cap and starting at
// the beginning of a line, followed by the new text (its newest half of the cap when it is
// longer); so a log is rewritten at most once per half a cap appended, and the work stays in step
// with what was appended. The windows show the last 51,200 bytes, well inside what is kept.

#include <cstdint>
#include <string>

inline constexpr uint64_t kTextLogCapBytes = 1024 * 1024;

// Appends bytes, as they are to stand in the file, to the log at path (GBK); true when they were
// written. Nothing to append writes nothing and is no failure.
bool AppendToCappedLog(const std::string& path, const std::string& bytes, uint64_t cap = kTextLogCapBytes);

#pragma once
// The exchange log of the stand-in servers: one line per exchange, never a password, card or
// ticket. Lines go to standard output unless a sink is set (tests collect them).

#include <functional>
#include <string>

using DevnetLogSink = std::function<void(const std::string& line)>;

// Writes "<server>: <text>" as one line.
void DevnetLog(const std::string& server, const std::string& text);
// Replaces the sink; an empty function restores standard output.
void SetDevnetLogSink(DevnetLogSink sink);

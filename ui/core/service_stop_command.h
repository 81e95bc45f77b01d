#pragma once
// Asking the running service to end: the framed "STOPSERVICE" command on its command port.

#include <string>

// Connects to 127.0.0.1 on the "AdminPort" of "config.xml" under programDir (30706 when it has
// none), sends the command link's cookie frame when the service has stored a cookie, then the
// "STOPSERVICE" command as one length frame (32-bit little-endian length, then the text and its
// terminating zero). Nothing is read back. True when every byte went out within timeoutMs.
bool SendStopServiceCommand(const std::string& programDir, int timeoutMs = 2000);

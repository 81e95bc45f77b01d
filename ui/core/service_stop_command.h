#pragma once
// Asking the running service to end: the framed "STOPSERVICE" command on its command port.

#include <string>

// Connects to 127.0.0.1 on the "AdminPort" of "config.xml" under programDir (30706 when it has
// none) and, once the connection is known to be this user's (the program that takes it runs as
// this user), sends the command link's cookie frame when the service has stored a cookie, then
// the "STOPSERVICE" command as one length frame (32-bit little-endian length, then the text and
// its terminating zero). Nothing is read back. True when every byte went out within timeoutMs;
// false, with a line on standard error, when another user's program holds the port (it is sent
// nothing).
bool SendStopServiceCommand(const std::string& programDir, int timeoutMs = 2000);

#pragma once
// Starting outside programs: always with an argument vector, never through a shell, so no text
// of an argument can change what is run.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (searched on PATH when it holds no "/") with the arguments argv[1..]. True when
// the program was started; it runs on its own, in a session of its own (it outlives this program
// and its terminal), and is reaped when it ends. Like every child (platform::SpawnProcess), it
// gets none of this program's open files beyond standard input, output and error, and default
// signal handling.
bool SpawnDetached(const std::vector<std::string>& argv);

// How a program started detached ended: its wait status (as waitpid gives it), told once on the
// thread that reaped it.
using ProgramEnded = std::function<void(int waitStatus)>;
// SpawnDetached, and `ended` is called when the program ends (not when it could not start).
bool SpawnDetachedWatched(const std::vector<std::string>& argv, ProgramEnded ended);

// SpawnDetached with the program's standard output and error appended to the file logFile (made,
// readable by this user only, when missing). False when the file cannot be opened or the program
// cannot be started.
bool SpawnDetachedLogged(const std::vector<std::string>& argv, const std::string& logFile);

// How callers start programs; tests hand in a recorder instead of SpawnDetached.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// The full path of the executable file name found on PATH; "" when there is none.
std::string FindProgramOnPath(const std::string& name);

// Opens a document or web address with the desktop's handler: "xdg-open" and the address as its
// one argument.
bool OpenWithDesktop(const std::string& address, const ProgramLauncher& launch = SpawnDetached);

}  // namespace platform

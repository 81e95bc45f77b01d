#pragma once
// How far start-up has come, and the one orderly way the service ends. STOPSERVICE, the end
// of an update and the signals SIGTERM, SIGINT and SIGHUP all end the process through
// ServiceExit: the exit hooks run (files are flushed and no settings write is cut short), then
// the process ends at once, without destroying managers that other threads may still use.

#include <atomic>
#include <cstdint>
#include <functional>

// True until the service is asked to end; the entry's long waits pass it to Clock::SleepMs.
const std::atomic<bool>& ServiceRunningFlag();

// Start-up calls this once every manager exists. The command server starts listening earlier:
// a command that needs a manager waits for this point (or refuses the command) instead of
// reaching a manager that does not exist yet.
void MarkManagersCreated();
bool ManagersCreated();
// Waits up to timeoutMs of real time; true when the managers exist.
bool WaitManagersCreated(int64_t timeoutMs);

// Adds code that the exit path runs before the process ends; the last added runs first.
void AddExitHook(std::function<void()> hook);

// Ends the process with the code after running the exit hooks and flushing standard output.
// Only the first call does the work; a concurrent caller waits for the process to end.
[[noreturn]] void ServiceExit(int code);

// Blocks SIGTERM, SIGINT and SIGHUP in the calling thread (and so in every thread it starts
// later) and starts a thread that turns them into ServiceExit(0). Ignores SIGPIPE. Call it
// first in main, before any other thread exists.
void InstallExitSignals();

/*
 * Keeps the process-wide start-up and shutdown state. One mutex guards both the managers-created
 * flag, which waiters watch through the condition variable, and the list of exit hooks; two
 * atomics tell long waits to stop and pick the one thread that ends the process.
 */
#include "service/foundation/service_lifecycle.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "common/log.h"

namespace {

std::atomic<bool> running{true};
std::atomic<bool> exiting{false};

std::mutex stateMutex;
std::condition_variable stateChanged;
bool managersCreated = false;
std::vector<std::function<void()>> exitHooks;

}  // namespace

const std::atomic<bool>& ServiceRunningFlag() { return running; }

void MarkManagersCreated() {
  std::lock_guard<std::mutex> lock(stateMutex);
  managersCreated = true;
  stateChanged.notify_all();
}

bool ManagersCreated() {
  std::lock_guard<std::mutex> lock(stateMutex);
  return managersCreated;
}

bool WaitManagersCreated(int64_t timeoutMs) {
  std::unique_lock<std::mutex> lock(stateMutex);
  // A negative timeout becomes 0, which checks the flag once. The predicate covers managers
  // created before the call and spurious wake-ups.
  return stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                               [] { return managersCreated; });
}

void AddExitHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(stateMutex);
  exitHooks.push_back(std::move(hook));
}

void ServiceExit(int code) {
  running = false;
  // exchange lets exactly one caller through. A hook must therefore not call ServiceExit, or it
  // would pause here forever.
  if (exiting.exchange(true)) {
    // Another thread is ending the process; this one waits for it.
    for (;;) ::pause();
  }
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    // The hooks run from a copy, outside the lock, so they may call functions that take
    // stateMutex. A hook added after this point does not run.
    hooks = exitHooks;
  }
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  LogPrintf("VornSvr ends (%d)", code);
  // _exit does not flush stdio buffers, so that is done here.
  std::fflush(nullptr);
  ::_exit(code);
}

void InstallExitSignals() {
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  // The mask must be set before the thread starts: the thread inherits it, and sigwait needs the
  // signals blocked.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    // This is an ordinary thread, not a signal handler, so the hooks may lock and log.
    ServiceExit(0);
  }).detach();
}

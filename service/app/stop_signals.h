#pragma once
// The signals that end the service (SIGTERM, SIGINT, SIGHUP), taken without a handler: they are
// blocked in the calling thread (and so in every thread it starts later) and read from a signal
// descriptor by whoever waits here. SIGPIPE is ignored. Make it first in main, before any other
// thread exists.

#include <signal.h>

class StopSignals {
 public:
  StopSignals();
  // Restores the calling thread's signal mask.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Blocks until one of the signals arrives (true) or Cancel is called (false). Without a signal
  // descriptor the signals keep their default action and Wait returns false at once.
  bool Wait();
  // Ends a Wait in progress, and every later one; safe from any thread.
  void Cancel();

 private:
  sigset_t previous_;
  int signalFd_ = -1;
  int cancelFd_ = -1;  // an eventfd written by Cancel
};

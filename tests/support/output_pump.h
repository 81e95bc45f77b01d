#pragma once
// Reads the output of programs that write a great deal (services logging every peer message they
// get) on a thread of its own, for as long as it lives: a program whose output pipe nobody reads
// waits in its next write, and a busy UI thread that reads it between two turns would set the
// program's pace. While the pump runs, nothing else may touch the processes; once it has gone,
// their Output() holds what they wrote.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/desktop_process.h"

namespace testsupport {

class OutputPump {
 public:
  explicit OutputPump(std::vector<DesktopProcess*> processes)
      : processes_(std::move(processes)), thread_([this] { Run(); }) {}
  ~OutputPump() {
    stop_ = true;
    thread_.join();
  }
  OutputPump(const OutputPump&) = delete;
  OutputPump& operator=(const OutputPump&) = delete;

 private:
  void Run() {
    while (!stop_) {
      bool read = false;
      for (DesktopProcess* process : processes_) {
        // What is there now, then a short wait on this one before the next is looked at.
        while (process->ReadMore(0)) read = true;
        read = process->ReadMore(5) || read;
      }
      // Outputs that have all ended are not looked at in a busy loop.
      if (!read) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  const std::vector<DesktopProcess*> processes_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace testsupport

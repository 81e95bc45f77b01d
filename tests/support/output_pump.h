#pragma once
// Reads the output of programs that write a great deal (services logging every peer message they
// get) on a thread of its own, for as long as it lives: a program whose output pipe nobody reads
// waits in its next write, and a busy UI thread that reads it between two turns would set the
// program's pace. While the pump runs, nothing else may touch the processes; once it has gone,
// their Output() holds what they wrote.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "tests/support/desktop_process.h"

namespace testsupport {

class OutputPump {
 public:
  explicit OutputPump(std::vector<DesktopProcess*> processes)
      : processes_(std::move(processes)), stop_(::eventfd(0, EFD_CLOEXEC)), thread_([this] { Run(); }) {}
  ~OutputPump() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
    thread_.join();
    ::close(stop_);
  }
  OutputPump(const OutputPump&) = delete;
  OutputPump& operator=(const OutputPump&) = delete;

 private:
  // Waits on every output still open and on the stop at once; reads what came.
  void Run() {
    for (;;) {
      std::vector<pollfd> waits{{stop_, POLLIN, 0}};
      std::vector<DesktopProcess*> open;
      for (DesktopProcess* process : processes_) {
        if (process->OutputDescriptor() < 0) continue;
        waits.push_back({process->OutputDescriptor(), POLLIN, 0});
        open.push_back(process);
      }
      if (::poll(waits.data(), waits.size(), -1) < 0) continue;
      if (waits[0].revents != 0) return;
      for (size_t i = 0; i < open.size(); ++i) {
        if (waits[i + 1].revents != 0) open[i]->ReadMore(0);
      }
    }
  }

  const std::vector<DesktopProcess*> processes_;
  const int stop_;
  std::thread thread_;
};

}  // namespace testsupport

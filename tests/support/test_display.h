#pragma once
// The display a window test runs on. The test command starts several virtual displays and hands
// them to ctest as resources ("display", one slot each, the id "d" and the display's number):
// ctest gives each window test one of them, and the test takes it as DISPLAY before anything reads
// it, so that tests on different displays run side by side without taking each other's pointer,
// keyboard or pixels. Run without those resources (ctest by hand, a test binary on its own), window
// tests take turns: each holds a lock on the folder of the local X servers' sockets for as long as
// it runs (one turn for the machine's local displays, as ctest's one lock was for its display),
// and the programs it starts (death tests, the real program) run under that turn.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace testsupport {

// The display number of "id:d1234,slots:1" (ctest's allocation of a resource), "" when it names
// none.
inline std::string DisplayOfAllocation(const std::string& allocation) {
  const size_t id = allocation.find("id:d");
  if (id == std::string::npos) return "";
  const size_t start = id + 4;
  size_t end = start;
  while (end < allocation.size() && allocation[end] >= '0' && allocation[end] <= '9') ++end;
  return end > start ? allocation.substr(start, end - start) : "";
}

// The display ctest allocated to this test, "" when it allocated none.
inline std::string AllocatedDisplay() {
  const char* count = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
  const int groups = count ? std::atoi(count) : 0;
  for (int group = 0; group < groups; ++group) {
    const std::string name = "CTEST_RESOURCE_GROUP_" + std::to_string(group);
    const char* types = std::getenv(name.c_str());
    if (!types || std::string(types).find("display") == std::string::npos) continue;
    const char* allocation = std::getenv((name + "_DISPLAY").c_str());
    if (allocation) return DisplayOfAllocation(allocation);
  }
  return "";
}

// Points DISPLAY at the display ctest allocated, or else waits for the turn of this process on
// the local display DISPLAY names. A listing of the tests takes no turn (the build lists them while
// tests may run); nor does a process started under a turn already taken.
inline void TakeTestDisplay(bool listingOnly) {
  const std::string allocated = AllocatedDisplay();
  if (!allocated.empty()) {
    ::setenv("DISPLAY", (":" + allocated).c_str(), 1);
    return;
  }
  const char* display = std::getenv("DISPLAY");
  if (listingOnly || !display || display[0] != ':' || std::getenv("VORN_TEST_DISPLAY_TURN")) return;
  // The folder of the local servers' sockets: it is there whatever started the server (one
  // started with -displayfd has no lock file), and a lock on it leaves no file behind.
  const int lock = ::open("/tmp/.X11-unix", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0) return;  // no local server: nothing to take turns on
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  // Kept open, and so locked, until the process ends.
  ::setenv("VORN_TEST_DISPLAY_TURN", display, 1);
}

}  // namespace testsupport

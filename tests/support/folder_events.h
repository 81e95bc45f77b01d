#pragma once
// What happens to the names in one folder, as inotify reports it: a file replaced atomically only
// ever appears under its name by a rename, never created or written there.

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class FolderEvents {
 public:
  struct Event {
    uint32_t mask;
    std::string name;
  };

  explicit FolderEvents(const std::string& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_DELETE) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FolderEvents() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderEvents(const FolderEvents&) = delete;
  FolderEvents& operator=(const FolderEvents&) = delete;

  bool Watching() const { return fd_ >= 0; }

  // The events since the last call, in order (the kernel has queued every change already made).
  std::vector<Event> Take() {
    std::vector<Event> events;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = fd_ >= 0 ? ::read(fd_, buffer, sizeof buffer) : -1;
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        events.push_back({event->mask, event->len > 0 ? std::string(event->name) : std::string()});
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return events;
  }

  // The events on name whose kind is in mask.
  std::vector<Event> Take(const std::string& name, uint32_t mask) {
    std::vector<Event> matching;
    for (const Event& event : Take()) {
      if (event.name == name && (event.mask & mask) != 0) matching.push_back(event);
    }
    return matching;
  }

 private:
  int fd_ = -1;
};

}  // namespace testsupport

#pragma once
// OutsideOpener: hands addresses and files to the desktop's opener ("xdg-open") and tells the
// caller, on the UI thread, when that did not work: the opener is not installed or could not be
// started (told before Open returns), or it ended with a failure soon after (no handler for the
// address, no browser): an end after kVerdictMs is the end of the program it handed over to and
// tells nothing. What the caller is told with stays on the UI thread (the opener's thread only
// posts the verdict), and a verdict that comes after the opener object went is dropped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/program_launcher.h"
#include "ui/link/message_box_sink.h"

class OutsideOpener {
 public:
  static constexpr int64_t kVerdictMs = 10000;

  // Starts a program detached; false when it could not start. `ended` gets its wait status when
  // it ends, on any thread (a start that never tells leaves the verdict to the false return).
  using Start = std::function<bool(const std::vector<std::string>& argv, platform::ProgramEnded ended)>;
  // The program's own start: platform::SpawnDetachedWatched.
  static Start Detached();
  // A launcher that only tells whether the program started (tests hand in recorders).
  static Start Untold(platform::ProgramLauncher launch);

  // ui and clock outlive this.
  OutsideOpener(Start start, UiThread& ui, platform::Clock& clock);
  ~OutsideOpener();
  OutsideOpener(const OutsideOpener&) = delete;
  OutsideOpener& operator=(const OutsideOpener&) = delete;

  // Opens the address or file (a web or mail address, a native path) with the desktop's opener;
  // failed runs on the UI thread when the opener did not do it. UI thread.
  void Open(const std::string& address, std::function<void()> failed);

 private:
  // What the opener's thread reaches: the UI thread and this object, while it lives.
  struct Shared {
    std::mutex lock;
    UiThread* ui = nullptr;
    OutsideOpener* owner = nullptr;
  };
  // UI thread: the opener started as `id` ended, with a failure within the verdict's time or not.
  void Ended(uint64_t id, bool failed);

  Start start_;
  platform::Clock& clock_;
  std::shared_ptr<Shared> shared_;
  std::map<uint64_t, std::function<void()>> waiting_;  // UI thread only: the openers still running
  uint64_t nextId_ = 0;
};

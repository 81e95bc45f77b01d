/*
 * Starts the desktop's opener and brings its outcome back to the UI thread. Open files the
 * caller's callback under a fresh id and starts the program; its end, reported on any thread, is
 * judged there and posted, and Ended then settles the id. The shared block under its lock is what
 * lets a late report find out that the opener object is gone.
 */
#include "ui/link/outside_opener.h"

#include <sys/wait.h>

#include <utility>

#include "ui/core/web_helpers.h"

OutsideOpener::Start OutsideOpener::Detached() {
  return [](const std::vector<std::string>& argv, platform::ProgramEnded ended) {
    return platform::SpawnDetachedWatched(argv, std::move(ended));
  };
}

OutsideOpener::Start OutsideOpener::Untold(platform::ProgramLauncher launch) {
  return [launch = std::move(launch)](const std::vector<std::string>& argv, const platform::ProgramEnded&) {
    return launch(argv);
  };
}

OutsideOpener::OutsideOpener(Start start, UiThread& ui, platform::Clock& clock)
    : start_(std::move(start)), clock_(clock), shared_(std::make_shared<Shared>()) {
  shared_->ui = &ui;
  shared_->owner = this;
}

// Waits for a report that holds the lock; later ones find null pointers and do nothing.
OutsideOpener::~OutsideOpener() {
  const std::lock_guard<std::mutex> hold(shared_->lock);
  shared_->ui = nullptr;
  shared_->owner = nullptr;
}

void OutsideOpener::Open(const std::string& address, std::function<void()> failed) {
  std::string opener = GetDefaultBrowser();
  if (opener.empty()) opener = "xdg-open";  // not on PATH: its start fails
  const uint64_t id = ++nextId_;
  // Filed before the start, since the program may end before start_ returns.
  waiting_[id] = std::move(failed);
  const int64_t started = clock_.NowMs();
  platform::Clock& clock = clock_;
  // Captures the shared block and not this, which may be gone by then. Exit code 3 after 2000 ms
  // is a failure, after 12000 ms it is not.
  auto ended = [shared = shared_, &clock, started, id](int status) {
    const std::lock_guard<std::mutex> hold(shared->lock);
    if (!shared->ui) return;
    // While the UI thread is there, so is the application's clock.
    const bool failed = !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && clock.NowMs() - started <= kVerdictMs;
    shared->ui->Post([shared, id, failed] {
      OutsideOpener* owner = nullptr;
      {
        // Released before Ended runs, because the callback may destroy the opener, whose
        // destructor takes this same lock.
        const std::lock_guard<std::mutex> hold(shared->lock);
        owner = shared->owner;
      }
      if (owner) owner->Ended(id, failed);
    });
  };
  if (!start_({std::move(opener), address}, std::move(ended))) Ended(id, true);
}

void OutsideOpener::Ended(uint64_t id, bool failed) {
  const auto found = waiting_.find(id);
  if (found == waiting_.end()) return;
  // Taken out and erased first, so an id is told at most once and the callback may call Open again
  // or destroy this object.
  const std::function<void()> tell = std::move(found->second);
  waiting_.erase(found);
  if (failed && tell) tell();
}

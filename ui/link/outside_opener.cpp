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
}

OutsideOpener::~OutsideOpener() {
  const std::lock_guard<std::mutex> hold(shared_->lock);
  shared_->ui = nullptr;
}

void OutsideOpener::Open(const std::string& address, std::function<void()> failed) {
  std::string opener = GetDefaultBrowser();
  if (opener.empty()) opener = "xdg-open";  // not on PATH: its start fails
  const int64_t started = clock_.NowMs();
  platform::Clock& clock = clock_;
  auto ended = [shared = shared_, &clock, started, failed](int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    const std::lock_guard<std::mutex> hold(shared->lock);
    // While the UI thread is there, so is the application's clock.
    if (!shared->ui || clock.NowMs() - started > kVerdictMs) return;
    shared->ui->Post(failed);
  };
  if (!start_({std::move(opener), address}, std::move(ended))) failed();
}

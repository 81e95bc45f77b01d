/*
 * Refreshes the settings file on disk when it is stale and then loads it into the shared settings
 * object. Start puts this work on one thread, which reads stopping_ between servers and before
 * publishing, so Stop need not wait for the servers still to be tried. The settings and the clock
 * are held by reference and must outlive the updater.
 */
#include "ui/views/core/remote_config_updater.h"

#include <chrono>

#include "common/http_get.h"
#include "common/log.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "platform/thread_name.h"
#include "ui/core/file_helpers.h"
#include "ui/core/pending_config_update.h"
#include "ui/core/program_file_path.h"

namespace {

// The download and the readers name the file in two cases; both resolve to one file.
const char kFetchedName[] = "Doc\\ConfigInfo8.vrx";

// The settings file is a few kilobytes; all three tries together take at most this long.
constexpr uint64_t kMaxFileBytes = 1 << 20;
constexpr std::chrono::seconds kFetchBudget{30};

}  // namespace

const std::vector<std::string>& RemoteConfigUpdater::DefaultAddresses() {
  static const std::vector<std::string> addresses = {
      "http://127.0.0.1/file/ConfigInfo8.vrx",
      "http://127.0.0.2/file/ConfigInfo8.vrx",
      "http://127.0.0.3/file/ConfigInfo8.vrx",
  };
  return addresses;
}

RemoteConfigUpdater::RemoteConfigUpdater(std::string programDir, RemoteUISettings& settings, platform::Clock& clock,
                                         std::vector<std::string> addresses)
    : programDir_(std::move(programDir)), settings_(settings), clock_(clock), addresses_(std::move(addresses)) {}

// Destroying a std::thread that is still joinable ends the program, so the join must come before
// the members go.
RemoteConfigUpdater::~RemoteConfigUpdater() { Stop(); }

void RemoteConfigUpdater::Start() {
  // A finished worker stays joinable until Stop joins it, so a second run needs a Stop first.
  if (worker_.joinable()) return;
  // Cleared before the thread exists, or the new worker could see an earlier Stop and quit.
  stopping_ = false;
  worker_ = std::thread([this] { UpdateRemoteConfig(); });
}

void RemoteConfigUpdater::Stop() {
  stopping_ = true;
  if (worker_.joinable()) worker_.join();
}

void RemoteConfigUpdater::UpdateRemoteConfig() {
  platform::NameThisThread("remote-config");
  MergePendingConfigUpdate(programDir_);
  const std::string path = ResolveProgramFile(programDir_, kFetchedName);
  if (!FileIsFresh(path)) Fetch(path);
  // A Stop seen here leaves the settings as they are, even after a finished fetch.
  if (stopping_) return;
  // What an older fetch left is read when every server failed; without a file the defaults stay.
  settings_.ApplySettingsFile(ReadTextFile(ResolveProgramFile(programDir_, kRemoteUISettingsFile)));
}

// Compares whole periods, not age: with 21600 seconds to a period, a file from second 21599 is
// stale at 21600, while one from 21600 stays fresh through 43199.
bool RemoteConfigUpdater::FileIsFresh(const std::string& path) const {
  const platform::FileStatus status = platform::StatFile(path);
  return status.exists && static_cast<int64_t>(status.modified) / kPeriodSeconds ==
                              static_cast<int64_t>(clock_.WallSeconds()) / kPeriodSeconds;
}

void RemoteConfigUpdater::Fetch(const std::string& path) {
  const HttpGetLimits limits = HttpGetLimitsFor(kMaxFileBytes, kFetchBudget);
  for (const std::string& url : addresses_) {
    if (stopping_) return;
    std::string host, urlPath;
    uint16_t port = 80;
    if (!ParseHttpUrl(url, host, port, urlPath)) continue;
    if (HttpGetToFileFrom(url, host, port, path, nullptr, limits) == HttpFetchResult::kReplaced) return;
    LogDebug("remote settings: %s failed", url.c_str());
  }
}

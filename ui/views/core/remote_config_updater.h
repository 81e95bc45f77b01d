#pragma once
// The desktop program's configuration-update worker, run once per start on a thread of its own:
// merges a pending "updateconfig.xml" into "config.xml", fetches the remote settings file
// "Doc\configInfo8.vrx" from the product's web server (then from its mirrors, each only when the
// one before failed) unless the file on disk was fetched in the current 6-hour period, and
// publishes what the file holds as the new set of remote settings. It touches no window.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "ui/core/remote_ui_settings.h"

class RemoteConfigUpdater {
 public:
  // A fetched file counts as fresh while its time lies in the same period as now (periods
  // counted from 1970).
  static constexpr int64_t kPeriodSeconds = 6 * 3600;

  // The main web server's address of the file, then the two mirrors'.
  static const std::vector<std::string>& DefaultAddresses();

  // programDir keeps the files; settings receives what the file holds; clock tells the period.
  RemoteConfigUpdater(std::string programDir, RemoteUISettings& settings, platform::Clock& clock,
                      std::vector<std::string> addresses = DefaultAddresses());
  ~RemoteConfigUpdater();
  RemoteConfigUpdater(const RemoteConfigUpdater&) = delete;
  RemoteConfigUpdater& operator=(const RemoteConfigUpdater&) = delete;

  // Runs UpdateRemoteConfig once on the worker thread.
  void Start();
  // Makes the worker give up what it has not begun (a fetch under way ends at its own time-out)
  // and waits for it.
  void Stop();

  // The update itself, on the calling thread.
  void UpdateRemoteConfig();

 private:
  bool FileIsFresh(const std::string& path) const;
  void Fetch(const std::string& path);

  const std::string programDir_;
  RemoteUISettings& settings_;
  platform::Clock& clock_;
  const std::vector<std::string> addresses_;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

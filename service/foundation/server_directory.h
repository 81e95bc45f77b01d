#pragma once
// The central servers' addresses and the log-ins to them. The server-directory file
// "Doc\vorn-svr.vrx" lists the update, user and heartbeat servers (and a few more that go into the
// configuration); Load reads it, or writes the built-in copy when it is missing, and rebuilds the
// lists. The log-in operations walk copies of the lists, taken under the list lock, so a Load on
// another thread never changes a list while it is walked. The object also holds the log-in state.
//
// Lock order: the refresh lock, then the list lock, then the search lock; the configuration
// store's own lock comes after all of them. The file-text lock is never held with another.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/http_get.h"
#include "common/process_utils.h"
#include "common/text_codec.h"
#include "platform/clock.h"
#include "service/foundation/account_links.h"
#include "service/foundation/directory_server_view.h"
#include "service/foundation/login_identity.h"
#include "service/foundation/login_state.h"
#include "service/foundation/server_directory_file.h"
#include "service/foundation/ui_sink.h"

class ConfigStore;
class NetSocket;
class SignedCard;

class ServerDirectoryBase {
 public:
  virtual ~ServerDirectoryBase() = default;
};

class ServerDirectory : public ServerDirectoryBase, public NodeLogin, public DirectoryServerView, public AccountLogin {
 public:
  // Seconds that must pass after a download before RefreshIfStale downloads again.
  static constexpr int64_t kRefreshPeriodSeconds = 7199;
  // The most a server file may hold (the built-in one holds 2 KB).
  static constexpr uint64_t kMaxFileBytes = 1 << 20;
  // How long all the tries of one refresh may take together; start-up and log-in then go on with
  // the file on disk.
  static constexpr int64_t kFetchBudgetMs = 10000;

  // The log-ins tell the user interface their failures through ui and hand the card and the
  // heartbeat server to identity; their pauses (on clock) end early once keepRunning turns false.
  // codec reads the stored password, cardCheck signs the heartbeat ticket.
  ServerDirectory(ConfigStore& config, UiSink& ui, LoginIdentity& identity, const TextCodec& codec,
                  const CardCheck& cardCheck, platform::Clock& clock, const std::atomic<bool>& keepRunning);
  ServerDirectory(const ServerDirectory&) = delete;
  ServerDirectory& operator=(const ServerDirectory&) = delete;

  // Refreshes the file from the built-in update servers at most once a day, reads it (or writes
  // the built-in copy when it cannot be read) and rebuilds the lists and the configuration keys
  // that come from it. Never fails.
  void Load();
  // Downloads the file from the current update server; true when a new, usable file replaced it.
  bool DownloadServerFile();
  bool DownloadServerFile(const HttpGetLimits& limits);
  // Downloads and reloads the file when the last download lies more than 7,199 s back; true when
  // that happened.
  bool RefreshIfStale();
  // The value of one section of the file as last loaded; empty when it is missing.
  std::string GetValue(const std::string& section);
  // The two search URLs.
  void GetSearchUrls(std::string& searchUrl, std::string& md5SearchUrl) override;

  // Log-ins (server_login.cpp, heart_login.cpp).
  // Connects to a listed user server other than the one in use; refreshes the file once when none
  // answers.
  bool ConnectUserServer(int& socket, ServerEntry& entry);
  // 0 logged in; 1 no server reached or no answer (try again); -1 refused or a wrong password.
  int LoginUserServer();
  // Asks every listed heartbeat server for its load on the bound socket and picks one.
  bool QueryHeartLoad(NetSocket& socket, HeartbeatServerRecord& record);
  // Presents the ticket to the least-loaded heartbeat server; true when it was accepted.
  bool LoginHeartServer() override;
  // The user-server log-in, then the heartbeat-server log-in; true when both succeeded.
  bool LoginAll() override;

  // The directory server and the card as the last log-in stored them in the configuration (the
  // directory upload reads them at each upload).
  ServerEntry Address() override;
  uint32_t CardUid() override { return identity_.GetMyUid(); }
  std::string CardText() override;
  uint64_t LoginsDone() override { return loginsDone_.load(); }

  uint32_t GetLoginState() const override { return loginState_.Get(); }
  void SetLoginState(uint32_t state) override { loginState_.Set(state); }
  bool WaitLoginDone(const std::atomic<bool>& keepRunning) override { return loginState_.WaitDone(keepRunning); }
  void WakeLoginWaiters() override { loginState_.Wake(); }
  int FailureCount() const { return failureCount_.load(); }
  // The pauses between heartbeat-server attempts that the last LoginAll asked for, summed.
  int64_t LastLoginPausesMs() const { return lastLoginPausesMs_.load(); }

  // Copies taken under the list lock.
  std::vector<ServerEntry> UpdateServers();
  std::vector<ServerEntry> UserServers();
  std::vector<HeartbeatServerRecord> HeartbeatServers();
  ServerEntry UserServerInUse();
  HeartbeatServerRecord CurrentHeartServer();
  int64_t LastDownloadTime() const { return lastDownloadTime_.load(); }

  // The update servers Load asks first (the built-in ones); tests point them elsewhere.
  void SetBuiltInUpdateUrls(std::vector<std::string> urls);
  // Tests shorten the time the tries of one refresh may take together.
  void SetFetchBudgetMs(int64_t ms) { fetchBudgetMs_.store(ms); }

 private:
  std::string FilePath() const;
  void SetFileText(const std::string& text);
  bool FetchFromBuiltInServers(const std::string& path);
  void ReadConfiguredServers();
  void ReadFileSections(const std::string& text);
  void UseUserServer(const ServerEntry& entry);
  void UseHeartServer(const HeartbeatServerRecord& record);
  bool AdoptAcceptedHeartServer();
  // The user server's refusals and failures for the user interface.
  void TellUserInterface(const std::string& error);
  std::string LoginRequest(NetSocket& socket);
  bool CardNamesUser(const SignedCard& card);
  uint16_t ConfigPort(const char* key);
  // Rewrites the configuration only when the value changes.
  void StoreString(const std::string& key, const std::string& value);

  ConfigStore& config_;
  UiSink& ui_;
  LoginIdentity& identity_;
  const TextCodec& codec_;
  const CardCheck& cardCheck_;
  platform::Clock& clock_;
  const std::atomic<bool>& keepRunning_;

  // Every LoginAll takes the next number; an older one still running gives up when it sees a newer.
  std::atomic<uint32_t> loginGeneration_{0};
  std::atomic<uint64_t> loginsDone_{0};
  std::atomic<int> failureCount_{0};
  std::atomic<int64_t> lastLoginPausesMs_{0};
  LoginStateWord loginState_{kLoginPending};
  // Under the search lock.
  ServerEntry dirServer_;
  ServerEntry logServer_;
  std::string searchUrl_;
  std::string md5SearchUrl_;
  // Under the list lock.
  ServerEntry userServer_;
  HeartbeatServerRecord currentHeart_;
  ServerEntry currentUpdate_;
  std::vector<ServerEntry> updateServers_;
  std::vector<ServerEntry> userServers_;
  std::vector<HeartbeatServerRecord> heartServers_;
  std::vector<std::string> builtInUpdateUrls_;

  std::atomic<int64_t> lastDownloadTime_{0};
  std::atomic<int64_t> fetchBudgetMs_{kFetchBudgetMs};
  std::string fileText_;  // under the file-text lock

  std::mutex listLock_;
  std::mutex searchLock_;
  std::mutex fileTextLock_;
  std::mutex refreshLock_;
};

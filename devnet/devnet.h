#pragma once
// The local network: the update web server (with the search server on it), the user server, the
// heartbeat server, the seed server, the version server, the directory server, the four NAT checkers (checkers 1 and 2
// on 127.0.0.1, 3 and 4 on 127.0.0.2) and the log upload server, sharing one account book, all on loopback (or on the
// hosts set before the start: tests of real gateways put them on a "public" network). Tests start it on ports the
// system picks; the program vorn-devnet on the system's default ports. The server directory it writes names the ports
// it runs on, so a service of a program folder it prepared reaches nothing else.

#include <cstdint>
#include <string>
#include <vector>

#include "devnet/account_book.h"
#include "devnet/directory_server.h"
#include "devnet/heartbeat_server.h"
#include "devnet/local_web_site.h"
#include "devnet/log_servers.h"
#include "devnet/nat_checker_servers.h"
#include "devnet/search_server.h"
#include "devnet/seed_server.h"
#include "devnet/update_web_server.h"
#include "devnet/user_server.h"
#include "devnet/version_server.h"
#include "platform/clock.h"

// What a prepared program folder sets beside the account and the servers.
struct ServiceFolderSettings {
  uint16_t peerPort = 30701;
  uint16_t adminPort = 0;  // 0: one the system picks
  std::string shareRoot;   // the share root (an on-disk path); empty: none
};

struct DevnetPorts {
  uint16_t web = 0;
  uint16_t user = 0;
  uint16_t card = 0;
  uint16_t fun = 0;
  uint16_t seed = 0;
  uint16_t version = 0;
  uint16_t dir = 0;
  uint16_t checkers[NatCheckerServers::kCount] = {};
  uint16_t log = 0;  // the log upload server
};

class Devnet {
 public:
  // The servers' time (card expiry, presence, key times) runs on the network's own clock.
  Devnet() : Devnet(ownClock_) {}
  // On clock instead, which outlives the network: a test that steps one clock for the servers and
  // the node it runs against hands it in.
  explicit Devnet(platform::Clock& clock)
      : clock_(clock),
        users_(accounts_, clock),
        heartbeat_(accounts_, clock),
        seeds_(accounts_, clock),
        directory_(accounts_, clock),
        search_(directory_, seeds_),
        site_(accounts_, heartbeat_, directory_, seeds_, search_) {}
  ~Devnet() { Stop(); }
  Devnet(const Devnet&) = delete;
  Devnet& operator=(const Devnet&) = delete;

  platform::Clock& Clock() { return clock_; }
  AccountBook& Accounts() { return accounts_; }
  UpdateWebServer& Web() { return web_; }
  UserServer& Users() { return users_; }
  HeartbeatServer& Heartbeat() { return heartbeat_; }
  SeedServer& Seeds() { return seeds_; }
  VersionServer& Versions() { return versions_; }
  DirectoryServer& Directory() { return directory_; }
  NatCheckerServers& Checkers() { return checkers_; }
  LogUploadServer& LogServer() { return logServer_; }
  SearchServer& Search() { return search_; }
  // Makes the account an administrator: the seed server accepts its seed commands and its log-in
  // answer says so. False when the account book has no such account.
  bool AddAdministrator(uint32_t uid);

  // The system's default ports, which the built-in server directory and the configuration's
  // defaults name: the ports of the vorn-devnet program.
  static DevnetPorts SystemPorts();

  // Starts the servers (0: a port the system picks) and puts the server directory and the
  // word lists on the web server. False when a port cannot be had; nothing is left running.
  bool Start(const DevnetPorts& ports);
  // Before Start: the dotted address the servers listen on and the server directory names, and
  // the second NAT checker host that the directory names (127.0.0.1 and 127.0.0.2 unless set).
  void SetHosts(const std::string& host, const std::string& secondCheckerHost);
  const std::string& Host() const { return host_; }
  void Stop();
  DevnetPorts Ports() const;

  // The server directory naming this network's servers.
  std::string ServerFileText() const;
  // The keyword and MD5 search address the server directory names ("SearchUrl1", "SearchCGI").
  std::string SearchUrl() const;
  // The web server's own address, the root of the local web site's pages ("http://127.0.0.1/" on
  // port 80, else with the port).
  std::string WebRoot() const;
  // Sections appended to the server directory (the report sinks), published at once.
  void AddServerFileText(const std::string& text);

  // Prepares a service's program folder to log in as account: config.xml (the user, the
  // encoded password, this network's servers and files, the peer port and the command port, 0
  // for one the system picks), "Doc\vorn-svr.vrx", and the desktop program's remote settings
  // "Doc\configInfo8.vrx" naming this network's web pages (as the program's own download of
  // them would write it).
  bool WriteServiceFolder(const std::string& folder, const DevnetAccount& account, uint16_t peerPort,
                          std::string& error) const;
  // The same with the command port and the share root ("PubRoot") as well.
  bool WriteServiceFolder(const std::string& folder, const DevnetAccount& account,
                          const ServiceFolderSettings& settings, std::string& error) const;

 private:
  void StopServers();

  platform::Clock ownClock_;  // unused when a clock was handed in
  platform::Clock& clock_;
  AccountBook accounts_;
  UpdateWebServer web_;
  UserServer users_;
  HeartbeatServer heartbeat_;
  SeedServer seeds_;
  VersionServer versions_;
  DirectoryServer directory_;
  NatCheckerServers checkers_;
  LogUploadServer logServer_;
  SearchServer search_;
  LocalWebSite site_;
  bool running_ = false;
  std::string extraServerText_;
  std::string host_ = "127.0.0.1";
  std::string secondCheckerHost_ = "127.0.0.2";
};

// A word list in the protected form the service's filters read: the MD5 of the body, then the
// text of one word per line, encoded with codec.
std::string ProtectedWordList(const std::vector<std::string>& words, const TextCodec& codec);

// The paths the web server serves.
extern const char kServerFilePath[];
extern const char kForbiddenListPath[];
extern const char kMessageListPath[];

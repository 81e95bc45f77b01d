// vorn-devnet: the local network of stand-in central servers, on 127.0.0.1.
//
//   vorn-devnet [--web-port N] [--user-port N] [--card-port N] [--fun-port N] [--seed-port N]
//               [--version-port N] [--dir-port N] [--checker-ports N,N,N,N] [--log-port N]
//               [--gateway-port N] [--ssdp-port N] [--download-sink-port N] [--ping-sink-port N]
//               [--update-version VERSION --update-file ARCHIVE...]
//               [--broadcast-port N] [--seed-admin UID]... [--accounts FILE] [--account
//               uid,email,nickname,password,level,points]...
//               [--dir-folder FOLDER] [--presence-seconds N]
//               [--write-config FOLDER [--as UID] [--peer-port N] [--admin-port N] [--share FOLDER]]...
//
// Every server takes the system's default port unless an option names another (0: a port the
// system picks, so that a second local network can run beside this one). A folder's --peer-port
// or --admin-port of 0 is a free port drawn for it (below the range the system hands out by
// itself, so that no outgoing connection takes it before the service binds it).
// Without accounts from a file or an option it knows three default accounts. With
// --write-config it prepares FOLDER as a service's program folder logging in as the account UID
// (the first account by default), with the peer port, the command port and the share root given
// after it; several --write-config prepare several folders. A prepared folder's desktop program
// leaves the user's autostart entry and "vorn:" link handler alone ("DesktopEntries" 0 in its
// config.xml). The administrators are the --seed-admin users
// (the first account by default): the seed server takes their seed commands, and their log-in
// answer names them. The version server offers no update unless --update-version
// names one, with its .tar.gz archives given by --update-file (signed with the stand-in key,
// whose public half every folder it prepares names in "VerSvrPubKey"). The broadcast server takes the system's port
// 8409 unless
// --broadcast-port says otherwise. The directory server keeps the listing each user's service
// uploads, with --dir-folder also on disk in that folder, so that they outlive a restart; the
// search server, on the web server's port at "/cgi-bin/ftp_search.exe?" (the address the server
// directory names), answers searches from those listings. The web server also carries the desktop
// program's pages (home page, advertisement strip, menus' pages, web search) and the remote
// settings file naming them. The heartbeat server takes a user whose cards stop for offline after
// 180 seconds, or after --presence-seconds N (a node sends no goodbye when it stops, so a test
// whose services beat quicker, on a faster clock, sees one stop within seconds). It runs until
// SIGINT or SIGTERM.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/net/port_claim.h"
#include "devnet/broadcast_server.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "devnet/gateway_and_sinks.h"

namespace {

constexpr uint16_t kFallbackWebPort = 30680;  // when port 80 needs rights this user lacks
constexpr uint16_t kDefaultAdminPort = 30706;

// One program folder to prepare.
struct FolderOption {
  std::string folder;
  uint32_t uid = 0;  // 0: the first account
  ServiceFolderSettings settings{.peerPort = 30701, .adminPort = kDefaultAdminPort, .shareRoot = {}};
};

struct Options {
  DevnetPorts ports = Devnet::SystemPorts();
  GatewayAndSinkPorts gatewayPorts;
  std::vector<uint32_t> seedAdmins;
  bool webPortGiven = false;
  std::string accountsFile;
  std::vector<std::string> accounts;
  std::vector<FolderOption> folders;
  std::string dirFolder;
  std::string updateVersion;
  std::vector<std::string> updateFiles;
  uint16_t broadcastPort = 8409;
  int64_t presenceSeconds = HeartbeatServer::kOnlineSeconds;
};

int Usage(const std::string& problem) {
  std::fprintf(
      stderr,
      "vorn-devnet: %s\n"
      "usage: vorn-devnet [--web-port N] [--user-port N] [--card-port N] [--fun-port N] [--seed-port N]\n"
      "                   [--version-port N] [--dir-port N] [--checker-ports N,N,N,N] [--log-port N]\n"
      "                   [--gateway-port N] [--ssdp-port N] [--download-sink-port N] [--ping-sink-port N]\n"
      "                   [--update-version VERSION --update-file ARCHIVE...]\n"
      "                   [--broadcast-port N] [--seed-admin UID]... [--accounts FILE] [--account "
      "uid,email,nickname,password,level,points]...\n"
      "                   [--dir-folder FOLDER] [--presence-seconds N]\n"
      "                   [--write-config FOLDER [--as UID] [--peer-port N] [--admin-port N] [--share FOLDER]]...\n",
      problem.c_str());
  return 2;
}

bool ReadPort(const char* text, uint16_t& port) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || value > 65535 || *text == '-') return false;
  port = static_cast<uint16_t>(value);
  return true;
}

// A port free for TCP and UDP (a service binds its peer port for both), drawn below the range
// the system hands out for port 0 and claimed against other draws of this user's processes (a
// test suite running beside); 0 when none of many draws was free.
uint16_t DrawFreePort() { return net::ClaimFreePort(); }

// "N,N,N,N": the four checkers' ports.
bool ReadCheckerPorts(const std::string& text, uint16_t (&ports)[NatCheckerServers::kCount]) {
  size_t start = 0;
  for (int i = 0; i < NatCheckerServers::kCount; ++i) {
    const size_t comma = text.find(',', start);
    if ((comma == std::string::npos) != (i == NatCheckerServers::kCount - 1)) return false;
    const std::string one = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!ReadPort(one.c_str(), ports[i])) return false;
    start = comma + 1;
  }
  return true;
}

// Parses argv; the empty text when it is good, else what is wrong.
std::string ParseOptions(int argc, char** argv, Options& options) {
  // The folder options seen before any --write-config belong to the first folder.
  auto folder = [&options]() -> FolderOption& {
    if (options.folders.empty()) options.folders.emplace_back();
    return options.folders.back();
  };
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) return "missing value after " + name;
    const char* value = argv[++i];
    uint16_t port = 0;
    if (name == "--peer-port" || name == "--admin-port") {
      if (!ReadPort(value, port)) return "not a port: " + std::string(value);
      (name == "--peer-port" ? folder().settings.peerPort : folder().settings.adminPort) = port;
    } else if (name == "--share") {
      folder().settings.shareRoot = value;
    } else if (name == "--web-port" || name == "--user-port" || name == "--card-port" || name == "--fun-port" ||
               name == "--seed-port" || name == "--version-port" || name == "--dir-port" ||
               name == "--broadcast-port" || name == "--log-port" || name == "--gateway-port" ||
               name == "--ssdp-port" || name == "--download-sink-port" || name == "--ping-sink-port") {
      if (!ReadPort(value, port)) return "not a port: " + std::string(value);
      if (name == "--web-port") options.ports.web = port, options.webPortGiven = true;
      if (name == "--user-port") options.ports.user = port;
      if (name == "--card-port") options.ports.card = port;
      if (name == "--fun-port") options.ports.fun = port;
      if (name == "--seed-port") options.ports.seed = port;
      if (name == "--version-port") options.ports.version = port;
      if (name == "--dir-port") options.ports.dir = port;
      if (name == "--broadcast-port") options.broadcastPort = port;
      if (name == "--log-port") options.ports.log = port;
      if (name == "--gateway-port") options.gatewayPorts.gatewayHttp = port;
      if (name == "--ssdp-port") options.gatewayPorts.gatewaySsdp = port;
      if (name == "--download-sink-port") options.gatewayPorts.downloadSink = port;
      if (name == "--ping-sink-port") options.gatewayPorts.pingSink = port;
    } else if (name == "--checker-ports") {
      if (!ReadCheckerPorts(value, options.ports.checkers)) return "not four ports: " + std::string(value);
    } else if (name == "--update-version") {
      options.updateVersion = value;
    } else if (name == "--update-file") {
      options.updateFiles.push_back(value);
    } else if (name == "--dir-folder") {
      options.dirFolder = value;
    } else if (name == "--presence-seconds") {
      char* end = nullptr;
      const unsigned long seconds = std::strtoul(value, &end, 10);
      if (end == value || *end != '\0' || *value == '-' || seconds == 0 || seconds > 86400) {
        return "not a number of seconds (1 to 86400): " + std::string(value);
      }
      options.presenceSeconds = static_cast<int64_t>(seconds);
    } else if (name == "--accounts") {
      options.accountsFile = value;
    } else if (name == "--account") {
      options.accounts.push_back(value);
    } else if (name == "--write-config") {
      if (options.folders.empty() || !options.folders.back().folder.empty()) options.folders.emplace_back();
      options.folders.back().folder = value;
    } else if (name == "--seed-admin") {
      char* end = nullptr;
      const unsigned long uid = std::strtoul(value, &end, 10);
      if (end == value || *end != '\0' || uid == 0 || uid > 0xFFFFFFFFul) return "not a user id: " + std::string(value);
      options.seedAdmins.push_back(static_cast<uint32_t>(uid));
    } else if (name == "--as") {
      char* end = nullptr;
      folder().uid = static_cast<uint32_t>(std::strtoul(value, &end, 10));
      if (end == value || *end != '\0' || folder().uid == 0) return "not a user id: " + std::string(value);
    } else {
      return "unknown option " + name;
    }
  }
  if (options.updateVersion.empty() != options.updateFiles.empty()) {
    return "--update-version and --update-file go together";
  }
  return {};
}

// The offered update: each archive under its own file name.
bool OfferUpdate(const Options& options, VersionServer& versions) {
  if (options.updateVersion.empty()) return true;
  std::vector<OfferedFile> files;
  for (const std::string& path : options.updateFiles) {
    OfferedFile file;
    file.name = path.substr(path.find_last_of('/') + 1);
    std::ifstream in(path, std::ios::binary);
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open()) {
      std::fprintf(stderr, "vorn-devnet: cannot read %s\n", path.c_str());
      return false;
    }
    files.push_back(std::move(file));
  }
  versions.Offer(options.updateVersion, files);
  return true;
}

bool FillAccounts(const Options& options, AccountBook& book) {
  std::string error;
  if (!options.accountsFile.empty() && !book.LoadFile(options.accountsFile, error)) {
    std::fprintf(stderr, "vorn-devnet: %s\n", error.c_str());
    return false;
  }
  for (const std::string& text : options.accounts) {
    std::optional<DevnetAccount> account = AccountBook::ParseOption(text, error);
    if (!account) {
      std::fprintf(stderr, "vorn-devnet: --account %s: %s\n", text.c_str(), error.c_str());
      return false;
    }
    if (!book.Add(*account)) {
      std::fprintf(stderr, "vorn-devnet: --account %s: the user id or e-mail address is taken\n", text.c_str());
      return false;
    }
  }
  if (book.All().empty()) {
    for (const DevnetAccount& account : AccountBook::Defaults()) book.Add(account);
  }
  return true;
}

bool StartNetwork(Options& options, Devnet& devnet) {
  if (devnet.Start(options.ports)) return true;
  if (options.webPortGiven || options.ports.web != Devnet::SystemPorts().web) return false;
  DevnetLog("vorn-devnet", "port 80 is not available; the web server takes port " + std::to_string(kFallbackWebPort));
  options.ports.web = kFallbackWebPort;
  return devnet.Start(options.ports);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::string problem = ParseOptions(argc, argv, options); !problem.empty()) return Usage(problem);

  // The signals are taken by sigwait below, on this thread only.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  Devnet devnet;
  devnet.Heartbeat().SetPresenceSeconds(options.presenceSeconds);
  if (!FillAccounts(options, devnet.Accounts()) || !OfferUpdate(options, devnet.Versions())) return 2;
  if (std::string why; !options.dirFolder.empty() && !devnet.Directory().KeepIn(options.dirFolder, why)) {
    std::fprintf(stderr, "vorn-devnet: --dir-folder: %s\n", why.c_str());
    return 1;
  }
  if (!StartNetwork(options, devnet)) {
    std::fprintf(stderr, "vorn-devnet: the servers could not start (is another vorn-devnet running?)\n");
    return 1;
  }
  if (options.seedAdmins.empty()) options.seedAdmins.push_back(devnet.Accounts().All().front().uid);
  for (uint32_t uid : options.seedAdmins) devnet.AddAdministrator(uid);
  // UPnP gateway and report sinks; one that cannot have its port is left out.
  GatewayAndSinks gatewayAndSinks;
  gatewayAndSinks.Start(options.gatewayPorts);
  devnet.AddServerFileText(gatewayAndSinks.ServerFileSections());
  // The broadcast server, left out when its port cannot be had.
  BroadcastServer broadcast;
  broadcast.SetGreeting(LocalWebSite::Introduction(devnet.WebRoot()));
  if (broadcast.Start(options.broadcastPort)) {
    DevnetLog("vorn-devnet", "broadcast server 127.0.0.1:" + std::to_string(broadcast.Port()));
  }
  const DevnetPorts ports = devnet.Ports();
  DevnetLog("vorn-devnet",
            "update web server http://127.0.0.1:" + std::to_string(ports.web) +
                "/, user server 127.0.0.1:" + std::to_string(ports.user) +
                ", heartbeat server 127.0.0.1:" + std::to_string(ports.card) + " (card) and " +
                std::to_string(ports.fun) + " (function), seed server 127.0.0.1:" + std::to_string(ports.seed) +
                ", version server 127.0.0.1:" + std::to_string(ports.version) +
                ", directory server 127.0.0.1:" + std::to_string(ports.dir) + ", search server " + devnet.SearchUrl());
  DevnetLog("vorn-devnet", "web pages " + devnet.WebRoot() + "vorn.html (the desktop program's pages and web search " +
                               devnet.WebRoot() + "search?q=)");
  DevnetLog("vorn-devnet",
            "NAT checkers 127.0.0.1:" + std::to_string(ports.checkers[0]) + "/" + std::to_string(ports.checkers[1]) +
                " and 127.0.0.2:" + std::to_string(ports.checkers[2]) + "/" + std::to_string(ports.checkers[3]) +
                ", log server 127.0.0.1:" + std::to_string(ports.log));
  if (options.presenceSeconds != HeartbeatServer::kOnlineSeconds) {
    DevnetLog("vorn-devnet",
              "heartbeat server: a user silent for " + std::to_string(options.presenceSeconds) + " seconds is offline");
  }
  if (!options.updateVersion.empty()) {
    DevnetLog("vorn-devnet", "version server offers version " + options.updateVersion);
  }
  for (const DevnetAccount& account : devnet.Accounts().All()) {
    DevnetLog("vorn-devnet", "account " + std::to_string(account.uid) + " " + account.email);
  }

  for (FolderOption& folder : options.folders) {
    if (folder.folder.empty()) continue;
    for (uint16_t* port : {&folder.settings.peerPort, &folder.settings.adminPort}) {
      if (*port == 0 && (*port = DrawFreePort()) == 0) {
        std::fprintf(stderr, "vorn-devnet: no free port for %s\n", folder.folder.c_str());
        return 1;
      }
    }
    const std::vector<DevnetAccount> all = devnet.Accounts().All();
    std::optional<DevnetAccount> account =
        folder.uid != 0 ? devnet.Accounts().FindByUid(folder.uid) : std::optional(all.front());
    std::string error;
    if (!account) {
      std::fprintf(stderr, "vorn-devnet: no account %u\n", folder.uid);
      return 2;
    }
    if (!devnet.WriteServiceFolder(folder.folder, *account, folder.settings, error)) {
      std::fprintf(stderr, "vorn-devnet: %s\n", error.c_str());
      return 1;
    }
    DevnetLog("vorn-devnet", "program folder " + folder.folder + " logs in as " + std::to_string(account->uid) +
                                 " (peer port " + std::to_string(folder.settings.peerPort) + ", command port " +
                                 std::to_string(folder.settings.adminPort) + ")" +
                                 (folder.settings.shareRoot.empty() ? "" : ", sharing " + folder.settings.shareRoot));
  }
  DevnetLog("vorn-devnet", "ready; stop with Ctrl-C or SIGTERM");

  int signalNumber = 0;
  sigwait(&stopSignals, &signalNumber);
  DevnetLog("vorn-devnet", std::string("stopping on ") + (signalNumber == SIGINT ? "SIGINT" : "SIGTERM"));
  broadcast.Stop();
  gatewayAndSinks.Stop();
  devnet.Stop();
  return 0;
}

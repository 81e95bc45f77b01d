#include "service/node/node_links.h"

#include <mutex>

#include "common/log.h"
#include "common/tagged_text.h"
#include "service/command/admin_server.h"
#include "service/foundation/config_store.h"
#include "service/foundation/ping_report.h"
#include "service/foundation/server_directory.h"
#include "service/foundation/service_lifecycle.h"
#include "service/node/m_peer2_user_svr.h"
#include "service/node/nat_checker.h"
#include "service/node/peer_node.h"
#include "service/transfer/push_cache_folder.h"

using namespace svcxml;

namespace {

class StoreConfig final : public NodeConfig {
 public:
  std::string GetString(const std::string& key) override {
    return g_configStore != nullptr ? g_configStore->GetString(key) : std::string();
  }
  int32_t GetInt(const std::string& key) override { return g_configStore != nullptr ? g_configStore->GetInt(key) : 0; }
  bool SetString(const std::string& key, const std::string& value) override {
    return g_configStore != nullptr && g_configStore->SetString(key, value);
  }
  // The friend store fills this in.
  std::string ReadFriends() override { return std::string(); }
};

class DirectoryLogin final : public NodeLogin {
 public:
  uint32_t GetLoginState() override {
    return g_serverDirectory != nullptr ? g_serverDirectory->GetLoginState() : kLoginPending;
  }
  void SetLoginState(uint32_t state) override {
    if (g_serverDirectory != nullptr) g_serverDirectory->SetLoginState(state);
  }
  bool LoginHeartServer() override { return g_serverDirectory != nullptr && g_serverDirectory->LoginHeartServer(); }
};

// No user interface connects yet: texts wait in the command server's pending list.
class CommandServerLink final : public NodeUserInterface {
 public:
  bool SendToUI(std::string text) override {
    return g_adminServer != nullptr && g_adminServer->SendToUI(std::move(text));
  }
  void WithSessionLock(const std::function<void(bool connected)>& action) override { action(false); }
};

class NoUploads final : public NodeUploads {
 public:
  void RemoveUser(uint32_t) override {}
};

// Until peer messages are handled, each one is named on the console.
class ConsoleDispatch final : public NodeDispatch {
 public:
  void DispatchPeerMessage(uint32_t fromUid, const std::string& message, uint8_t, const NetAddress&) override {
    std::string kind = XmlGetValue(message, "Fun");
    if (kind.empty()) kind = XmlGetValue(message, "MsgTp");
    LogPrintf("peer message %s from %u", kind.c_str(), fromUid);
  }
};

// The node's NAT checker, sending on the program-wide node's socket. It maps the peer port with
// UPnP; while the heartbeat server is on loopback (a local network on one machine) discovery goes
// to the stand-in gateway on 127.0.0.1 instead of the multicast group. An orderly stop removes
// the mappings.
class ServiceNat final : public NodeNat {
 public:
  explicit ServiceNat(NodeConfig& config)
      : checker_(config, [](const NetAddress& to, const uint8_t* data, size_t length) {
          return g_peerNode != nullptr ? g_peerNode->SendRaw(to, data, length) : -1;
        }),
        config_(config) {
    g_natChecker = &checker_;
  }
  void RunDetection() override {
    std::call_once(prepared_, [this] {
      checker_.EnableUpnp(true);
      const NetAddress heart = NetAddress::Resolve(config_.GetString("HeartSvr"), 0);
      if ((heart.HostIp() >> 24) == 127) {
        checker_.SetUpnpDiscovery(NetAddress::SetHostOrder(0x7F000001, 1900), "127.0.0.1");
      }
      AddExitHook([this] { checker_.StopUpnp(); });
    });
    checker_.RunDetection();
  }
  void HandleReply(const uint8_t* data, size_t length, const NetAddress& from) override {
    checker_.HandleReply(data, length, from);
  }
  bool IsFullCone() override { return checker_.IsFullCone(); }
  void SetPublicAddress(uint32_t ip, uint16_t port) override { checker_.SetPublicAddress(ip, port); }

 private:
  NatChecker checker_;
  NodeConfig& config_;
  std::once_flag prepared_;
};

// The updater and the ping report fill in their jobs; the points refresh goes to the user-server
// client; the cache folder is
// the share root's, read once.
class TimedJobs final : public NodeTimedJobs {
 public:
  bool NewVersionUnannounced() override { return false; }
  void QueueChgAccount(int32_t change, const std::string& reason) override {
    if (g_peer2UserSvr) g_peer2UserSvr->QueueChgAccount(change, reason.c_str());
  }
  void SendPingReport() override { ::SendPingReport(); }
  void PrepareCacheFolder(bool clear) override {
    static const PushCacheFolder folder = PushCacheFolder::FromConfig();
    folder.PrepareCacheFolder(clear);
  }
};

}  // namespace

NodeLinks DefaultNodeLinks() {
  static StoreConfig config;
  static DirectoryLogin login;
  static CommandServerLink ui;
  static NoUploads uploads;
  static ConsoleDispatch dispatch;
  static ServiceNat nat(config);
  static TimedJobs jobs;
  NodeLinks links;
  links.config = &config;
  links.login = &login;
  links.ui = &ui;
  links.uploads = &uploads;
  links.dispatch = &dispatch;
  links.nat = &nat;
  links.jobs = &jobs;
  return links;
}

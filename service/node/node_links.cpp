/*
 * Connects the peer node to the rest of the service through small adapters that forward its
 * interface calls to program-wide objects such as the configuration store, the server directory
 * and the share manager. Those global pointers are looked up at call time, not stored, and a null
 * one yields a neutral result: an empty string, zero, false or no action. NAT detection differs in
 * that its adapter holds the checker itself and sends through the program-wide node.
 * DefaultNodeLinks owns the adapters and hands out pointers to them.
 */
#include "service/node/node_links.h"

#include <mutex>

#include "common/log.h"
#include "common/tagged_text.h"
#include "common/process_utils.h"
#include "service/command/admin_server.h"
#include "service/foundation/config_store.h"
#include "service/foundation/ping_report.h"
#include "service/foundation/server_directory.h"
#include "service/foundation/service_lifecycle.h"
#include "service/foundation/word_filter.h"
#include "service/node/m_peer2_user_svr.h"
#include "service/node/nat_checker.h"
#include "service/node/peer_node.h"
#include "service/transfer/file_quick_digest.h"
#include "service/transfer/push_cache_folder.h"
#include "service/transfer/share_manager.h"

using namespace svcxml;

namespace {

class StoreConfig final : public NodeConfig {
 public:
  std::string GetString(const std::string& key) override {
    return g_configStore != nullptr ? g_configStore->GetString(key) : std::string();
  }
  // Without a store the result is 0, which a caller cannot tell from a stored 0.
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
    // Without a directory the login counts as still pending, not as failed.
    return g_serverDirectory != nullptr ? g_serverDirectory->GetLoginState() : kLoginPending;
  }
  void SetLoginState(uint32_t state) override {
    if (g_serverDirectory != nullptr) g_serverDirectory->SetLoginState(state);
  }
  bool LoginHeartServer() override { return g_serverDirectory != nullptr && g_serverDirectory->LoginHeartServer(); }
  void GetSearchUrls(std::string& searchUrl, std::string& md5SearchUrl) override {
    // Cleared first, so that without a directory the caller gets two empty strings and not what
    // its variables held before.
    searchUrl.clear();
    md5SearchUrl.clear();
    if (g_serverDirectory != nullptr) g_serverDirectory->GetSearchUrls(searchUrl, md5SearchUrl);
  }
};

// The program-wide command server.
class CommandServerLink final : public NodeUserInterface {
 public:
  bool SendToUI(std::string text) override {
    return g_adminServer != nullptr && g_adminServer->SendToUI(std::move(text));
  }
  void WithSessionLock(const std::function<void(bool connected)>& action) override {
    if (g_adminServer != nullptr) {
      g_adminServer->WithSessionLock(action);
    } else {
      // The action runs even without a command server, told that no user interface is connected,
      // so work done inside it is not skipped. No lock is held in this case.
      action(false);
    }
  }
};

// Stands in where the node expects an upload queue: a removal request is accepted and has no
// effect.
class NoUploads final : public NodeUploads {
 public:
  void RemoveUser(uint32_t) override {}
};

// The node's NAT checker, sending on the program-wide node's socket. It maps the peer port with
// UPnP; while the heartbeat server is on loopback (a local network on one machine) discovery goes
// to the stand-in gateway on 127.0.0.1 instead of the multicast group. An orderly stop removes
// the mappings.
class ServiceNat final : public NodeNat {
 public:
  explicit ServiceNat(NodeConfig& config)
      : checker_(config, [](const NetAddress& to, const uint8_t* data, size_t length) {
          // The node is looked up at each send, so the checker can be built before the node
          // exists; until then a send returns -1.
          return g_peerNode != nullptr ? g_peerNode->SendRaw(to, data, length) : -1;
        }),
        config_(config) {
    // Publishes the checker for code that reaches it through the global. A second ServiceNat would
    // replace this pointer, so one instance is expected.
    g_natChecker = &checker_;
  }
  void RunDetection() override {
    // Detection may run many times, but the exit hook must be added once. Concurrent first callers
    // wait here until the set-up is complete, so none starts a detection without it.
    std::call_once(prepared_, [this] {
      checker_.EnableUpnp(true);
      const NetAddress heart = NetAddress::Resolve(config_.GetString("HeartSvr"), 0);
      if ((heart.HostIp() >> 24) == 127) {
        checker_.SetUpnpDiscovery(NetAddress::SetHostOrder(0x7F000001, 1900), "127.0.0.1");
      }
      // The hook keeps a bare this pointer, so the object must still exist when the hooks run.
      AddExitHook([this] { checker_.StopUpnp(); });
    });
    checker_.RunDetection();
  }
  void HandleReply(const uint8_t* data, size_t length, const NetAddress& from) override {
    checker_.HandleReply(data, length, from);
  }
  bool IsFullCone() override { return checker_.IsFullCone(); }
  void SetPublicAddress(uint32_t ip, uint16_t port) override { checker_.SetPublicAddress(ip, port); }
  NatInfo LocalNatInfo() override { return checker_.Info(); }

 private:
  NatChecker checker_;
  NodeConfig& config_;
  std::once_flag prepared_;
};

// The updater and the ping report fill in their jobs; the points refresh goes to the user-server
// client; the cache folder is the share root's, read once.
class TimedJobs final : public NodeTimedJobs {
 public:
  bool NewVersionUnannounced() override { return false; }
  void QueueChgAccount(int32_t change, const std::string& reason) override {
    // Without a user-server client the points change is dropped, not kept for later.
    if (g_peer2UserSvr) g_peer2UserSvr->QueueChgAccount(change, reason.c_str());
  }
  // The leading :: selects the free function; without it the method would call itself without end.
  void SendPingReport() override { ::SendPingReport(); }
  void PrepareCacheFolder(bool clear) override { Folder().PrepareCacheFolder(clear); }
  std::string CacheFolderPath(const std::string& fileName) override { return Folder().CacheFolderPath(fileName); }

 private:
  static const PushCacheFolder& Folder() {
    // Built on first use and shared by both folder methods, so preparing the folder and building
    // paths in it work from the same settings.
    static const PushCacheFolder folder = PushCacheFolder::FromConfig();
    return folder;
  }
};

// The transfer engine fills these in; until then each call is named on the console.
class ConsoleTransfers final : public NodeTransfers {
 public:
  void AddTask(const PushedDownload& download) override {
    LogPrintf("download task %s from %zu sources", download.localPath.c_str(), download.urls.size());
  }
  void OnAckQueue(uint32_t, int32_t, int32_t) override {}
  void OnReqQueue(uint32_t, const NetAddress&, int32_t) override {}
  void ConnectBack(uint32_t, uint16_t) override {}
  void ConnectBackFrom(const NetAddress&, uint16_t) override {}
};

class ServiceShares final : public NodeShares {
 public:
  bool IsSharedPath(const std::string& virtualPath) override {
    // An empty result from ResolvePath means the path was refused, so only a path that resolves
    // counts as shared.
    return g_shareManager != nullptr && !g_shareManager->ResolvePath(virtualPath).empty();
  }
  void MakeDirListMessage(const std::string& path, std::vector<std::string>& parts) override {
    // Without a share manager, parts stays as the caller passed it.
    if (g_shareManager != nullptr) g_shareManager->MakeDirListMessage(path, parts, false);
  }
  std::string FileDigest(const std::string& virtualPath) override {
    if (g_shareManager == nullptr) return std::string();
    // The digest is taken of the resolved local path, never of the virtual path a peer sent. A
    // refused path ends with an empty digest before any file is read.
    const std::string local = g_shareManager->ResolvePath(virtualPath);
    return local.empty() ? std::string() : FileQuickDigest(local);
  }
  // The friend store fills this in.
  void StoreDescription(uint32_t, const std::string&) override {}
  std::string ReadUserDescription(uint32_t uid) override { return ::ReadUserDescription(uid); }
  bool HasHiddenSuffix(const std::string& name) override {
    // Called on every check, ahead of reading the list, so the result does not depend on other
    // code having filled in the suffixes earlier.
    AddHiddenSuffixes();
    for (const std::string& suffix : HiddenSuffixes()) {
      if (EndsWith(name, suffix)) return true;
    }
    return false;
  }
  bool IsForbiddenFileName(const std::string& name) override {
    // Without a loaded filter no name counts as forbidden; the chat check below follows the same
    // rule with its own filter.
    return g_fileWordFilter != nullptr && g_fileWordFilter->ContainsForbiddenWord(name);
  }
  bool IsForbiddenChat(const std::string& text) override {
    return g_msgWordFilter != nullptr && g_msgWordFilter->ContainsInSegments(text);
  }
  std::string PunishMarkerPath() override { return ::PunishMarkerPath(); }
};

}  // namespace

// The adapters are function-local statics: built on the first call, shared by later ones, and
// alive after the return, so the pointers handed out stay valid. config stands before nat because
// nat keeps a reference to it; statics are destroyed in reverse order, so config also outlives
// nat.
NodeLinks DefaultNodeLinks() {
  static StoreConfig config;
  static DirectoryLogin login;
  static CommandServerLink ui;
  static NoUploads uploads;
  static ServiceNat nat(config);
  static TimedJobs jobs;
  static ConsoleTransfers transfers;
  static ServiceShares shares;
  NodeLinks links;
  links.config = &config;
  links.login = &login;
  links.ui = &ui;
  links.uploads = &uploads;
  links.dispatch = nullptr;  // the node's own dispatcher
  links.nat = &nat;
  links.jobs = &jobs;
  links.transfers = &transfers;
  links.shares = &shares;
  return links;
}

#pragma once
// What the peer node needs of the other subsystems, each behind a small interface that the node
// declares and a higher layer implements, so the node runs (and is tested) without them. The
// service's owner hands the node one implementation of each.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/network_adapters.h"
#include "service/foundation/login_state.h"
#include "service/foundation/ui_sink.h"
#include "service/messages/net_address.h"
#include "service/messages/signed_card.h"
#include "service/node/peer_record.h"

// The configuration store.
class NodeConfig {
 public:
  virtual ~NodeConfig() = default;
  virtual std::string GetString(const std::string& key) = 0;
  virtual int32_t GetInt(const std::string& key) = 0;
  virtual bool SetString(const std::string& key, const std::string& value) = 0;
  // The "Friends" element of the user's friend file: one element per group, holding one element
  // per friend (tag = the friend's user id); empty when there is none.
  virtual std::string ReadFriends() = 0;
};

// The command server, towards the user interface: its texts (UiSink), and its session lock.
class NodeUserInterface : public UiSink {
 public:
  // Runs action with the command server's lock held, telling it whether a user interface is
  // connected. The lock is not re-entrant: action must not send through the command server.
  virtual void WithSessionLock(const std::function<void(bool connected)>& action) = 0;
};

// The upload queue.
class NodeUploads {
 public:
  virtual ~NodeUploads() = default;
  // Removes one queue entry of the user, if it has one.
  virtual void RemoveUser(uint32_t uid) = 0;
};

// The handling of peer messages.
class NodeDispatch {
 public:
  virtual ~NodeDispatch() = default;
  // One peer message (the "Msg" value of its envelope) from a user; from is the datagram's source,
  // or all zero when the heartbeat server relayed the message.
  virtual void DispatchPeerMessage(uint32_t fromUid, const std::string& message, uint8_t version,
                                   const NetAddress& from) = 0;
};

// The NAT checker.
class NodeNat {
 public:
  virtual ~NodeNat() = default;
  // Runs the NAT type detection on the node's socket (end of the start).
  virtual void RunDetection() = 0;
  // A reply of a NAT checker server.
  virtual void HandleReply(const uint8_t* data, size_t length, const NetAddress& from) = 0;
  virtual bool IsFullCone() = 0;
  // The node's public address as the heartbeat server sees it (host order).
  virtual void SetPublicAddress(uint32_t ip, uint16_t port) = 0;
  // This node's NAT description as the detection found it.
  virtual NatInfo LocalNatInfo() = 0;
};

// The periodic jobs that belong to other subsystems.
class NodeTimedJobs {
 public:
  virtual ~NodeTimedJobs() = default;
  // Sends the "NewVersion" notice when the updater found a newer version whose notice has not yet
  // reached a user interface.
  virtual void AnnounceNewVersion() = 0;
  // Queues a points change with the user server.
  virtual void QueueChgAccount(int32_t change, const std::string& reason) = 0;
  virtual void SendPingReport() = 0;
  // Prepares the cache folder of server-pushed downloads, emptying it when clear is set.
  virtual void PrepareCacheFolder(bool clear) = 0;
  // Where a pushed file of that plain name goes in the cache folder; "" when the name is not a
  // plain file name or there is no cache folder.
  virtual std::string CacheFolderPath(const std::string& fileName) = 0;
};

// A download the heartbeat server pushed.
struct PushedDownload {
  std::vector<std::string> urls;
  std::string localPath;
  std::string seedName;
  std::string md5;
  bool preview = false;
};

// The download manager, as peer messages reach it.
class NodeDownloads {
 public:
  virtual ~NodeDownloads() = default;
  virtual void AddTask(const PushedDownload& download) = 0;
  // An uploader's answer to a queue request: position 0 admitted, above 0 waiting, below 0 refused.
  // An admission carries the code the downloader presents as its CLIENT_INFO check word.
  virtual void OnAckQueue(uint32_t uploader, int32_t position, int32_t length, uint32_t validCode) = 0;
  // A peer's AckFileMd5 (SID, Path and FileMd5 as it carries them): true when it answers a question
  // of the downloads (a task's file digest), false when it is someone else's (the desktop
  // program's).
  virtual bool OnFileDigest(uint32_t peer, const std::string& sid, const std::string& path,
                            const std::string& digest) = 0;
};

// The upload queue and the file server, as peer messages reach them.
class NodeTransfers {
 public:
  virtual ~NodeTransfers() = default;
  // A downloader asks for a queue place; from is all zero when the request was relayed.
  virtual void OnReqQueue(uint32_t downloader, const NetAddress& from, int32_t level) = 0;
  // Opens the transfer connection towards a downloader (host-order address).
  virtual void ConnectBack(uint32_t hostIp, uint16_t port) = 0;
  // The same from a given local port (0: any).
  virtual void ConnectBackFrom(const NetAddress& to, uint16_t localPort) = 0;
};

// The shares, the friend descriptions and the word filters, as peer requests read them.
class NodeShares {
 public:
  virtual ~NodeShares() = default;
  // The virtual path resolves inside a share or the share root (refused: "..", "\\", the
  // private folder, a way out through links, ...).
  virtual bool IsSharedPath(const std::string& virtualPath) = 0;
  // The listing of a shared folder in parts of whole entries, the last ending with "BadFileNum".
  virtual void MakeDirListMessage(const std::string& path, std::vector<std::string>& parts) = 0;
  // The quick digest of a shared file; "" when the path is refused or the file unreadable.
  virtual std::string FileDigest(const std::string& virtualPath) = 0;
  // Merges a received description into the friend store.
  virtual void StoreDescription(uint32_t uid, const std::string& cnt) = 0;
  virtual std::string ReadUserDescription(uint32_t uid) = 0;
  // Block-store files (".blk", ".map") that listings never show.
  virtual bool HasHiddenSuffix(const std::string& name) = 0;
  // A file name holding a word of the forbidden-file filter.
  virtual bool IsForbiddenFileName(const std::string& name) = 0;
  // A chat text holding a word of the message-word filter.
  virtual bool IsForbiddenChat(const std::string& text) = 0;
  // The file whose presence marks the node punished.
  virtual std::string PunishMarkerPath() = 0;
};

struct NodeLinks {
  NodeConfig& config;
  NodeLogin& login;
  NodeUserInterface& ui;
  NodeUploads& uploads;
  NodeNat& nat;
  NodeTimedJobs& jobs;
  NodeTransfers& transfers;
  NodeDownloads& downloads;
  NodeShares& shares;
  // Signs the card and the ticket the node hands on.
  const CardCheck& cardCheck;
  // The machine's adapters (their first one with a gateway is the node's own address).
  platform::AdapterSource adapters;
  // Takes every peer message in place of the node's own handlers (tests record them so); null in
  // the service.
  NodeDispatch* dispatch = nullptr;
};

#pragma once
// What the peer node needs of the other subsystems, each behind a small interface, so the node
// runs (and is tested) before those subsystems exist and without them. DefaultNodeLinks() forwards
// to the program-wide managers where they already offer the call; the rest do nothing until the
// subsystem that owns them fills them in.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "service/messages/net_address.h"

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

// The log-in state of the server directory and the heartbeat log-in.
class NodeLogin {
 public:
  virtual ~NodeLogin() = default;
  virtual uint32_t GetLoginState() = 0;
  virtual void SetLoginState(uint32_t state) = 0;
  // Exchanges the card with the heartbeat server again; true when it was accepted.
  virtual bool LoginHeartServer() = 0;
};

// The command server, towards the user interface.
class NodeUserInterface {
 public:
  virtual ~NodeUserInterface() = default;
  // Hands a text to the user interface (or keeps it for later); never waits for it.
  virtual bool SendToUI(std::string text) = 0;
  // Runs action with the command server's lock held, telling it whether a user interface is
  // connected.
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
};

// The periodic jobs that belong to other subsystems.
class NodeTimedJobs {
 public:
  virtual ~NodeTimedJobs() = default;
  // The updater found a newer version whose notice has not reached a user interface.
  virtual bool NewVersionUnannounced() = 0;
  // Queues a points change with the user server.
  virtual void QueueChgAccount(int32_t change, const std::string& reason) = 0;
  virtual void SendPingReport() = 0;
  // Prepares the cache folder of server-pushed downloads, emptying it when clear is set.
  virtual void PrepareCacheFolder(bool clear) = 0;
};

struct NodeLinks {
  NodeConfig* config = nullptr;
  NodeLogin* login = nullptr;
  NodeUserInterface* ui = nullptr;
  NodeUploads* uploads = nullptr;
  NodeDispatch* dispatch = nullptr;
  NodeNat* nat = nullptr;
  NodeTimedJobs* jobs = nullptr;
};

// Links to the program-wide managers; the objects live as long as the process.
NodeLinks DefaultNodeLinks();

#pragma once
// The UDP peer node (filled in with the peer node).

class PeerNode {
 public:
  PeerNode() = default;
  virtual ~PeerNode() = default;
  PeerNode(const PeerNode&) = delete;
  PeerNode& operator=(const PeerNode&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static PeerNode* GetInstance();

  // Opens the UDP socket (on "VornPort" when serving) and starts the node's threads; true
  // when the socket is up.
  bool Start(bool serving);
};

// The instance every part of the service uses; set by start-up.
extern PeerNode* g_peerNode;

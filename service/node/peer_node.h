#pragma once
// The UDP peer node (filled in with the peer node). For now it holds what the log-in gives it:
// the user's card, the heartbeat ticket text and the heartbeat server's two addresses.

#include <cstdint>
#include <mutex>
#include <string>

#include "service/messages/net_address.h"
#include "service/messages/signed_card.h"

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

  // The user's log-in card, as the user server issued it.
  void SetCard(const SignedCard& card);
  SignedCard GetCard();
  // The ticket text (Base64) that the heartbeat carries.
  void SetTicketText(const std::string& text);
  std::string GetTicketText();
  // Resolves the heartbeat server's host with its function and card ports.
  void SetHeartServer(const std::string& host, uint16_t funPort, uint16_t cardPort);
  NetAddress GetFunctionAddress();
  NetAddress GetCardAddress();

 private:
  std::mutex identityLock_;  // guards the fields below
  SignedCard card_;
  std::string ticketText_;
  NetAddress functionAddress_;
  NetAddress cardAddress_;
};

// The instance every part of the service uses; set by start-up.
extern PeerNode* g_peerNode;

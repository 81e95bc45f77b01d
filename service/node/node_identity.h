#pragma once
// Who this node is to the heartbeat server: the user's card as the user server issued it, the ticket
// the heartbeat carries, the heartbeat server's function and card addresses, and whether the server
// has punished the user. The log-in sets the card and the server (LoginIdentity); the node, the
// points bookkeeping and the shares read them. Everything is guarded by one lock, taken alone.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "service/foundation/login_identity.h"
#include "service/messages/net_address.h"
#include "service/messages/signed_card.h"

class NodeIdentity final : public LoginIdentity {
 public:
  NodeIdentity();
  NodeIdentity(const NodeIdentity&) = delete;
  NodeIdentity& operator=(const NodeIdentity&) = delete;

  void SetCard(const SignedCard& card) override;
  SignedCard GetCard() override;
  void SetHeartServer(const std::string& host, uint16_t funPort, uint16_t cardPort) override;
  uint32_t GetMyUid() override;
  void SetAdministrator(bool administrator) override { administrator_.store(administrator); }
  bool IsAdministrator() const { return administrator_.load(); }

  // The ticket text (Base64) that the heartbeat carries.
  void SetTicketText(const std::string& text);
  std::string GetTicketText();
  NetAddress GetFunctionAddress();
  NetAddress GetCardAddress();
  // The card names no port: the node is not reachable from outside.
  bool HasNoPublicPort();
  // The heartbeat server saw the node at ip: the card takes it, and loses its port when ip is not the
  // adapter's own address. A copy of the changed card.
  SignedCard ChangeIp(uint32_t ip, uint32_t adapterIp);

  bool IsPunished() const { return punished_.load(); }
  void SetPunished(bool punished) { punished_.store(punished); }

 private:
  std::mutex lock_;  // guards the fields below
  SignedCard card_;
  std::string ticketText_;
  NetAddress functionAddress_;
  NetAddress cardAddress_;

  std::atomic<bool> punished_{false};
  std::atomic<bool> administrator_{false};
};

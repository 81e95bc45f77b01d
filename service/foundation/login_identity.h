#pragma once
// The user's identity as the log-in hands it on: the card the user server issued and the heartbeat
// server that accepted the ticket. The log-in declares it here; the peer node implements it.

#include <cstdint>
#include <string>

#include "service/messages/signed_card.h"

class LoginIdentity {
 public:
  virtual ~LoginIdentity() = default;
  virtual void SetCard(const SignedCard& card) = 0;
  virtual SignedCard GetCard() = 0;
  // Resolves the heartbeat server's host with its function and card ports.
  virtual void SetHeartServer(const std::string& host, uint16_t funPort, uint16_t cardPort) = 0;
  // The user id of the card.
  virtual uint32_t GetMyUid() = 0;
  // Whether the user server's log-in answer named the user an administrator. It only lets the
  // desktop program offer the administrators' console; the servers check every such request.
  virtual void SetAdministrator(bool administrator) = 0;
};

// The ticket (Base64) made from a card (Base64) and signed with check: what the heartbeat server is
// shown.
std::string MakeTicketText(const std::string& cardText, const CardCheck& check);

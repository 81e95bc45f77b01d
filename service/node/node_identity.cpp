/*
 * Keeps the user's card, the ticket text and the heartbeat server's two addresses behind one lock
 * and hands out copies, so no caller works on guarded state after the lock is left.
 */
#include "service/node/node_identity.h"

NodeIdentity::NodeIdentity() { card_.Clear(); }

void NodeIdentity::SetCard(const SignedCard& card) {
  std::lock_guard<std::mutex> guard(lock_);
  card_ = card;
}

SignedCard NodeIdentity::GetCard() {
  std::lock_guard<std::mutex> guard(lock_);
  return card_;
}

void NodeIdentity::SetHeartServer(const std::string& host, uint16_t funPort, uint16_t cardPort) {
  // Both addresses are resolved before the lock is taken, so readers do not wait for it, then
  // stored together.
  const NetAddress function = NetAddress::Resolve(host, funPort);
  const NetAddress card = NetAddress::Resolve(host, cardPort);
  std::lock_guard<std::mutex> guard(lock_);
  functionAddress_ = function;
  cardAddress_ = card;
}

uint32_t NodeIdentity::GetMyUid() { return GetCard().UserId(); }

void NodeIdentity::SetTicketText(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  ticketText_ = text;
}

std::string NodeIdentity::GetTicketText() {
  std::lock_guard<std::mutex> guard(lock_);
  return ticketText_;
}

NetAddress NodeIdentity::GetFunctionAddress() {
  std::lock_guard<std::mutex> guard(lock_);
  return functionAddress_;
}

NetAddress NodeIdentity::GetCardAddress() {
  std::lock_guard<std::mutex> guard(lock_);
  return cardAddress_;
}

// GetCard takes the lock itself, so calling this with lock_ held would lock a non-recursive mutex
// twice.
bool NodeIdentity::HasNoPublicPort() { return GetCard().Port() == 0; }

SignedCard NodeIdentity::ChangeIp(uint32_t ip, uint32_t adapterIp) {
  std::lock_guard<std::mutex> guard(lock_);
  card_.SetIp(ip);
  // A zero port makes HasNoPublicPort true until another card is set.
  if (ip != adapterIp) card_.SetPort(0);  // no longer reachable directly
  return card_;
}

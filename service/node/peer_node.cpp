#include "service/node/peer_node.h"

#include <new>

PeerNode* g_peerNode = nullptr;

namespace {

PeerNode* instanceSlot = nullptr;

}  // namespace

void PeerNode::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) PeerNode();
}

PeerNode* PeerNode::GetInstance() { return instanceSlot; }

bool PeerNode::Start(bool serving) { return false; }

void PeerNode::SetCard(const SignedCard& card) {
  std::lock_guard<std::mutex> guard(identityLock_);
  card_ = card;
}

SignedCard PeerNode::GetCard() {
  std::lock_guard<std::mutex> guard(identityLock_);
  return card_;
}

void PeerNode::SetTicketText(const std::string& text) {
  std::lock_guard<std::mutex> guard(identityLock_);
  ticketText_ = text;
}

std::string PeerNode::GetTicketText() {
  std::lock_guard<std::mutex> guard(identityLock_);
  return ticketText_;
}

void PeerNode::SetHeartServer(const std::string& host, uint16_t funPort, uint16_t cardPort) {
  const NetAddress function = NetAddress::Resolve(host, funPort);
  const NetAddress card = NetAddress::Resolve(host, cardPort);
  std::lock_guard<std::mutex> guard(identityLock_);
  functionAddress_ = function;
  cardAddress_ = card;
}

NetAddress PeerNode::GetFunctionAddress() {
  std::lock_guard<std::mutex> guard(identityLock_);
  return functionAddress_;
}

NetAddress PeerNode::GetCardAddress() {
  std::lock_guard<std::mutex> guard(identityLock_);
  return cardAddress_;
}

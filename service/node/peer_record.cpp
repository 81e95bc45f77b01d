/*
 * Keeps the short memory of request numbers by which repeated messages are dropped, and puts a
 * peer's fields back to their defaults. Both rings write at the counter modulo ten, so the
 * eleventh number replaces the first. Callers ask Contains before Add and hold one lock over both,
 * or two threads could accept the same message.
 */
#include "service/node/peer_record.h"

#include <algorithm>

bool RequestNumberRing::Contains(uint32_t number) const {
  for (uint32_t held : numbers_) {
    if (held == number) return true;
  }
  return false;
}

void RequestNumberRing::Add(uint32_t number) {
  numbers_[counter_ % kSize] = number;
  ++counter_;
}

bool RelayedNumberRing::Contains(uint32_t sender, uint32_t number) const {
  for (int i = 0; i < kSize; ++i) {
    if (numbers_[i] == number && (senders_[i] == sender || number == 0)) return true;
  }
  return false;
}

void RelayedNumberRing::Add(uint32_t sender, uint32_t number) {
  senders_[counter_ % kSize] = sender;
  numbers_[counter_ % kSize] = number;
  ++counter_;
}

void RequestNumberRing::Clear() {
  for (uint32_t& held : numbers_) held = 0;
  counter_ = 0;
}

void PeerState::Reset(uint32_t now) {
  uid = 0;
  ip = 0;
  port = 0;
  inGateway = false;
  level = 0;
  state = 0;
  presenceChanged = false;
  version = 1;
  routeState = kRouteUndecided;
  name.clear();
  lastSeen = now;
  infoTime = now;
  received.Clear();
  sent.clear();
  waiting.clear();
  expired = false;
  passiveSid = 0;
  lastPassiveTime = now - 60;
  nat = NatInfo{};
  relayCount = 0;
}

void PeerState::SetName(const std::string& text) {
  // Cuts at the first zero byte or at kMaxName, whichever comes first.
  const size_t end = text.find('\0');
  name = text.substr(0, std::min(end == std::string::npos ? text.size() : end, kMaxName));
}

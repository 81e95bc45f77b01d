#pragma once
// A log-in card as the user server issues it: the user id, signed now with the built-in card
// check, in Base64.

#include <cstdint>
#include <ctime>
#include <string>

#include "common/keys.h"
#include "service/messages/signed_card.h"

namespace testsupport {

inline CardCheck DefaultCardCheck() { return CardCheck(DefaultKeys().cardCheck); }

inline std::string CardOf(uint32_t uid) {
  SignedCard card;
  card.Clear();
  card.SetUserId(uid);
  card.Sign(DefaultCardCheck(), std::time(nullptr));
  return card.ToBase64();
}

}  // namespace testsupport

#pragma once
// A log-in card as the user server issues it: the user id, signed now, in Base64.

#include <cstdint>
#include <ctime>
#include <string>

#include "service/messages/signed_card.h"

namespace testsupport {

inline std::string CardOf(uint32_t uid) {
  SignedCard card;
  card.Clear();
  card.SetUserId(uid);
  card.Sign(std::time(nullptr));
  return card.ToBase64();
}

}  // namespace testsupport

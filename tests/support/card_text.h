#pragma once
// A log-in card as the user server issues it: the user id, signed, in Base64.

#include <cstdint>
#include <string>

#include "service/messages/signed_card.h"

namespace testsupport {

inline std::string CardOf(uint32_t uid) {
  SignedCard card;
  card.Clear();
  card.SetUserId(uid);
  card.Sign();
  return card.ToBase64();
}

}  // namespace testsupport

#pragma once
// One chat text from one user to another.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

struct VornMsgChat : VornPackedKind<VornMsgChat> {
  // A received chat text is held in 508 bytes with its terminating zero; longer texts are cut.
  static constexpr size_t kMaxReceivedText = 507;
  VornMsgHead m_head{VORN_MSG_CHAT, 8};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  std::string cnt;  // the chat text
};

// The longest start of a GBK text that is at most limit bytes and ends on a whole character.
size_t GbkPrefixLength(const std::string& text, size_t limit);

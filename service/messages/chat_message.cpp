#include "service/messages/chat_message.h"

#include "service/messages/packed_kind_conversions.h"

size_t GbkPrefixLength(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t end = 0;
  while (end < limit) {
    // A lead byte from 0x81 on starts a two-byte character.
    const size_t width = static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1;
    if (end + width > limit) break;
    end += width;
  }
  return end;
}

// The chat text is the whole value of Cnt.
template <>
struct VornKindTable<VornMsgChat> {
  using K = VornMsgChat;
  static constexpr std::array kOwn{
      Text<&K::cnt>(VornWire::kRestText, "Cnt", kNoOffset, 0, kBare),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(kPackedNonNegative), kOwn);
  static constexpr VornKindRules kRules =
      VornKindRules::Answer("Chat", VORN_MSG_CHAT).AtLeast(VORN_HEAD_MSG_SIZE + 8, "ChatMsg消息长度不对");

  // The head's body size is not checked but taken from the length; the text is cut to its buffer.
  static void AfterUnPack(K& chat, size_t length) {
    chat.m_head.m_size = static_cast<uint16_t>(length - VORN_HEAD_MSG_SIZE);
    chat.cnt.resize(GbkPrefixLength(chat.cnt, K::kMaxReceivedText));
  }
};

template struct VornPackedKind<VornMsgChat>;

/*
 * Converts the three friend-list messages to datagrams and XML text and back. The request and the
 * notice are each described by a field table and a rule set, which the shared template turns into
 * their conversions. The answer carries a list of varying length, so its methods use one table for
 * the fixed fields and one for an entry, and walk the list themselves. Its count ties these steps
 * together: a successful read leaves it within the entries array, and the writers take that many
 * entries.
 */
#include "service/messages/friend_messages.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/packed_kind_conversions.h"

using namespace svcxml;

template <>
struct VornKindTable<VornMsgReqFriend> {
  using K = VornMsgReqFriend;
  static constexpr std::array kOwn{
      Number<&K::sid>(24, "SID", kReadSigned),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(kPackedNonNegative | kTextNonNegative), kOwn);
  static constexpr VornKindRules kRules =
      VornKindRules::Request("ReqFriend", VORN_MSG_REQ_FRIEND).Exactly(28, "消息长度不对，解包成reqfriendfriend失败");
};

template <>
struct VornKindTable<VornMsgAddFriend> {
  using K = VornMsgAddFriend;
  static constexpr auto kFields = PeerFields<K>(kPackedNonNegative);
  static constexpr VornKindRules kRules =
      VornKindRules::Answer("AddFriend", VORN_MSG_ADD_FRIEND).AtLeast(0).SizeChecked();

  // The notice shown to the user; the text reader does not read it back.
  static std::string CntText(const K& kind) {
    return "[" + UIntToPaddedString(kind.m_head.src) + "]" + GBK(" 把您加为好友！");
  }
};

// These emit the template's members in this file and must follow the tables, since specialising a
// table after its first use is ill-formed.
template struct VornPackedKind<VornMsgReqFriend>;
template struct VornPackedKind<VornMsgAddFriend>;

// ---- AckFriend: the fixed fields and each entry by their tables; the list by hand.

namespace {

using F = VornMsgAckFriend;
using E = VornFriendEntry;
// The count has no text name; the XML reader counts the children it accepts instead.
constexpr std::array kAckFriendOwn{Number<&F::count>(24, nullptr, kReadUnsigned)};
constexpr auto kAckFriendFields = JoinFields(PeerFields<F>(kPackedNonNegative | kTextNonNegative), kAckFriendOwn);
constexpr VornFields<F> kAckFriend = kAckFriendFields;
constexpr std::array kEntryFields{
    Number<&E::uid>(0, nullptr, kReadUnsigned),
    Number<&E::faceImage>(4, nullptr, kReadUnsigned),
    Text<&E::name>(VornWire::kNameText, nullptr, 6, E::kNameField),
};
constexpr VornFields<E> kEntry = kEntryFields;
static_assert(FieldsLaidOut(kAckFriend, VORN_HEAD_MSG_SIZE) && FixedSize(kEntry, 0) == F::kEntrySize);

// A size field that disagrees with the length is reported, unlike in most kinds.
constexpr VornKindRules kAckFriendRules = VornKindRules::Answer("AckFriend", VORN_MSG_ACK_FRIEND)
                                              .AtLeast(VORN_HEAD_MSG_SIZE, "消息长度不对，解包ackfriendfriend失败")
                                              .SizeChecked(VornSizeCheck::kReported);

// True for an empty string too, so the caller skips empty tags first.
bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

size_t VornMsgAckFriend::Pack(VornMsgDatagram& out) {
  out.clear();
  // A larger count would index past entries; out is already cleared, so the caller gets an empty
  // datagram and 0.
  if (count > kCapacity) return 0;
  std::vector<uint8_t> body;
  PutFields(*this, kAckFriend, VORN_HEAD_MSG_SIZE, body);
  for (size_t i = 0; i < count; ++i) {
    // Cuts a copy, so the record keeps its full name; a 30-byte name goes out as 25 bytes, leaving
    // the field's last byte for the zero.
    VornFriendEntry entry = entries[i];
    entry.name.resize(std::min(entry.name.size(), VornFriendEntry::kNameField - 1));
    PutFields(entry, kEntry, 0, body);
  }
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgAckFriend::UnPack(const uint8_t* data, size_t length) {
  std::vector<uint8_t> body;
  if (!UnPackKindBody(kAckFriendRules, FixedSize(kAckFriend, VORN_HEAD_MSG_SIZE), data, length, m_head, body)) {
    return false;
  }
  ByteReader reader(body.data(), body.size());
  if (!ReadFields(*this, kAckFriend, VORN_HEAD_MSG_SIZE, reader)) return RefuseWithLine(kAckFriendRules.lengthLine);
  if (!FieldsNonNegative(*this, kAckFriend, kPackedNonNegative)) return false;
  // A count beyond the record's room, or whose entries run past the datagram, is refused.
  if (count > kCapacity || reader.Remaining() < count * kEntrySize) {
    // Zeroed so that a refused record claims no entries.
    count = 0;
    return RefuseWithLine(kAckFriendRules.lengthLine);
  }
  // The check above covers these reads: three entries, for example, need 96 remaining bytes.
  for (size_t i = 0; i < count; ++i) ReadFields(entries[i], kEntry, 0, reader);
  return true;
}

std::string VornMsgAckFriend::PackXML() const {
  std::string cnt;
  for (size_t i = 0; i < count && i < kCapacity; ++i) {
    const VornFriendEntry& entry = entries[i];
    std::string value;
    // Zero can be left out because the reader takes a missing FaceImage as 0.
    if (entry.faceImage != 0) value += XmlMakeElement("FaceImage", UShortToString(entry.faceImage));
    value += XmlMakeElement("Name", entry.name);
    cnt += XmlMakeElement(UIntToString(entry.uid), value);
  }
  return PackKindXML(kAckFriendRules, m_head, reqNo, tm, cnt);
}

bool VornMsgAckFriend::UnPackXML(const std::string& text) {
  FieldsFromXML(*this, kAckFriend, text);
  if (!FieldsNonNegative(*this, kAckFriend, kTextNonNegative)) return false;
  const std::string cnt = XmlGetValue(text, "Cnt");
  count = 0;
  std::string tag;
  std::string value;
  size_t pos = 0;
  while (XmlSplitChildren(cnt, tag, value, pos)) {
    if (tag.empty()) continue;
    // A tag that is not a number refuses the whole text, while a number outside 1 to 30000000 only
    // skips its child.
    if (!AllDigits(tag)) return false;
    const int32_t uid = StringToInt(tag);
    if (uid < 1 || uid > kMaxUid) continue;
    // The record holds 150 friends; later children are still checked but left out.
    if (count == kCapacity) continue;
    VornFriendEntry& entry = entries[count];
    entry.uid = static_cast<uint32_t>(uid);
    const std::string face = XmlGetValue(value, "FaceImage");
    entry.faceImage = face.empty() ? 0 : StringToUShort(face);
    entry.name = XmlGetValue(value, "Name").substr(0, VornFriendEntry::kNameField - 1);
    ++count;
  }
  // The size is rebuilt from the friends kept: each adds 32 bytes, so even 150 add only 4800, well
  // within 16 bits.
  m_head.m_size = static_cast<uint16_t>(FieldsBodySize(*this, kAckFriend, VORN_HEAD_MSG_SIZE) + kEntrySize * count);
  return true;
}

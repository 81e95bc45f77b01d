/*
 * Converts punishment notices, message acknowledgements and pushed downloads between datagram and
 * tagged text. The first three kinds are described by tables that the shared conversions follow.
 * Pushdown uses a table only for its plain fields, since on the wire its MD5, file name and URLs
 * are one separated text, while in the tagged text they are separate elements. For Pushdown,
 * UnPackXML computes m_head.m_size and Pack insists on it, so a record filled in by hand must have
 * the size set before packing.
 */
#include "service/messages/server_notices.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "service/messages/packed_body.h"
#include "service/messages/packed_kind_conversions.h"
#include "service/messages/peer_envelope.h"

using namespace svcxml;

// The Cnt repeats ReqNo; type is a signed byte, 0 to 127 in a text.
template <>
struct VornKindTable<VornMsgPunish> {
  using K = VornMsgPunish;
  // The order of entries is not the packet order: type is listed before days, yet days lies at
  // bytes 28 to 29 and type at 30. The why text takes everything from byte 31 on, so no field can
  // follow it in the packet. ReqNo has no offset in this list.
  static constexpr std::array kOwn{
      Number<&K::reqNo>(kNoOffset, "ReqNo", kReadSigned),
      Number<&K::who>(24, "who", kReadSigned),
      Number<&K::type>(30, "type", kReadUnsigned, kSignedText | kTextNonNegative),
      Number<&K::days>(28, "days", kReadUnsigned),
      Text<&K::why>(VornWire::kRestText, "why"),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(0), kOwn);
  static constexpr VornKindRules kRules =
      VornKindRules::Answer("Punish", VORN_MSG_PUNISH)
          .ReportedBody("消息长度不够，解包成punishMsg对象失败", "解包出punishMsg消息的类型错误")
          .Compressed();
};

template <>
struct VornKindTable<VornMsgUnPunish> {
  using K = VornMsgUnPunish;
  // The last field, type, is the single byte at 28, so the datagram is 29 bytes long: the 16-byte
  // head and the 13 bytes that m_size starts with.
  static constexpr std::array kOwn{
      Number<&K::reqNo>(kNoOffset, "ReqNo", kReadSigned),
      Number<&K::who>(24, "who", kReadSigned),
      Number<&K::type>(28, "type", kReadUnsigned, kSignedText | kPackedNonNegative | kTextNonNegative),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(kPackedNonNegative), kOwn);
  static constexpr VornKindRules kRules =
      VornKindRules::Answer("UnPunish", VORN_MSG_UNPUNISH).Exactly(29).SizeChecked();
};

// The text names the sender in UID; ToUID is read but never written.
template <>
struct VornKindTable<VornMsgAckNo> {
  using K = VornMsgAckNo;
  // Sender and receiver are members of the head, so they need no offset of their own; ackNo alone
  // makes up the 4-byte body.
  static constexpr std::array kFields{
      Number<&K::m_head, &VornMsgHead::src>(kNoOffset, "UID", kReadUnsigned),
      Number<&K::m_head, &VornMsgHead::des>(kNoOffset, "ToUID", kReadUnsigned, kNotWritten),
      Number<&K::ackNo>(16, "AckNo", kReadSigned),
  };
  static constexpr VornKindRules kRules =
      VornKindRules::Flat("AckNo", VORN_MSG_ACK_NO).Exactly(20, "消息长度不对，解包AckReqNo失败").SizeChecked();
};

template struct VornPackedKind<VornMsgPunish>;
template struct VornPackedKind<VornMsgUnPunish>;
template struct VornPackedKind<VornMsgAckNo>;

// ---- Pushdown: the fixed fields and the texts the node reads; the joined text is built by hand.

namespace {

using P = VornMsgPushdown;
// Only reqNo and peersNum have a place in the packet, 4 bytes each from 16 on. They are the 8 that
// the size calculations below add to the text length. MD5 and FILENAME are marked kNone because
// they travel inside the joined text.
constexpr std::array kPushdownFields{
    Number<&P::m_head, &VornMsgHead::src>(kNoOffset, "FromUID", kReadUnsigned, kNotWritten),
    Number<&P::m_head, &VornMsgHead::des>(kNoOffset, "ToUID", kReadUnsigned, kNotWritten),
    Number<&P::reqNo>(16, "ReqNo", kReadUnsigned, kNotWritten),
    Number<&P::peersNum>(20, "peersNum", kReadUnsigned),
    Text<&P::md5>(VornWire::kNone, "MD5"),
    Text<&P::fileName>(VornWire::kNone, "FILENAME"),
};
constexpr VornFields<P> kPushdown = kPushdownFields;
static_assert(FieldsLaidOut(kPushdown, VORN_HEAD_MSG_SIZE));

}  // namespace

// An MD5 of "ab", a file "f.bin" and two URLs u1 and u2 give "ab#f.bin#u1&u2". Pack and UnPackXML
// both measure this result, so its format and m_size are tied together.
std::string VornMsgPushdown::JoinedText() const {
  std::string text = md5 + "#" + fileName + "#";
  for (size_t i = 0; i < urls.size(); ++i) {
    if (i > 0) text += "&";
    text += urls[i];
  }
  return text;
}

size_t VornMsgPushdown::Pack(VornMsgDatagram& out) {
  out.clear();
  const std::string text = JoinedText();
  // A joined text of 30 bytes needs an m_size of 38. Changing the MD5, the file name or a URL
  // after UnPackXML therefore makes Pack return 0 until m_size is set again.
  if (md5.empty() || fileName.empty() || reqNo == 0 || urls.empty() || text.size() > kMaxText ||
      m_head.m_size != 8 + text.size()) {
    return 0;
  }
  std::vector<uint8_t> body;
  PutFields(*this, kPushdown, VORN_HEAD_MSG_SIZE, body);
  ByteWriter(body).PutText(text);
  return PackDatagram(m_head, body, true, out);
}

bool VornMsgPushdown::UnPack(const uint8_t* data, size_t length) {
  const std::string& shortLine = GBK("消息长度不够，解包成Pushdown对象失败");
  std::vector<uint8_t> body;
  if (!UnPackReportedBody(data, length, m_head, VORN_MSG_PUSHDOWN, shortLine, GBK("解包出pushdown消息的类型错误"),
                          body)) {
    return false;
  }
  // The 8 fixed bytes alone are not enough; at least one byte of joined text must follow.
  if (body.size() <= 8) {
    LogCountedLine(shortLine);
    return false;
  }
  // A disagreement is only logged here and reading goes on, because the text is taken from the
  // body actually received and not from the size field.
  if (body.size() != m_head.m_size) LogCountedLine(GBK("pushdown消息长度和m_head.m_size不一致"));

  ByteReader fields(body.data(), body.size());
  ReadFields(*this, kPushdown, VORN_HEAD_MSG_SIZE, fields);
  const std::string text = fields.ReadRestText();
  // The cap that Pack applies holds for received text too, and is tested before the text is split.
  if (text.size() > kMaxText) return false;

  const std::vector<std::string> parts = SplitText(text, "#", true, "");
  // Exactly MD5, file name and URL list are expected. The three members are assigned only after
  // this test, though reqNo and peersNum have been overwritten by then.
  if (parts.size() != 3) return false;
  md5 = parts[0];
  fileName = parts[1];
  urls = SplitText(parts[2], "&", true, "");
  return !urls.empty();
}

std::string VornMsgPushdown::PackXML() const {
  std::string urlList;
  for (const std::string& url : urls) urlList += XmlMakeElement("URL", url);
  // The URL elements are nested in one URLS element, which UnPackXML takes out whole before it
  // looks for single URLs.
  const std::string cnt = FieldsXML(*this, kPushdown) + XmlMakeElement("URLS", urlList);
  return PackEnvelopeXML(m_head, reqNo, cnt, std::nullopt, "Pushdown");
}

bool VornMsgPushdown::UnPackXML(const std::string& text) {
  FieldsFromXML(*this, kPushdown, text);
  urls.clear();
  std::string urlList = XmlGetValue(text, "URLS");
  // Each call takes the next URL out of urlList, a local copy, so text itself stays as it was. The
  // first empty value ends the loop.
  for (std::string url = XmlTakeValue(urlList, "URL"); !url.empty(); url = XmlTakeValue(urlList, "URL")) {
    urls.push_back(url);
  }
  if (m_head.src == 0 || md5.empty() || fileName.empty() || urls.empty()) return false;
  const size_t size = 8 + JoinedText().size();
  // Tested before the cast, as m_size has only 16 bits and a larger sum would be cut without
  // notice. The 500-byte cap on the text is applied in Pack.
  if (size > VORN_MAX_BODY_SIZE) return false;
  m_head.m_size = static_cast<uint16_t>(size);
  return true;
}

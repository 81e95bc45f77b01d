/*
 * Converts two counted user lists between datagram, record and tagged text. Field tables give the
 * offset and element name of each value, and the same tables drive the binary and the text
 * direction, so a layout change belongs in the table. Reading a datagram goes through the kind's
 * rules to a plain body, then the count byte, then the entries; packing runs the other way. Both
 * directions apply the same capacity limit, and the entries of a record are replaced only after
 * the checks on the whole list have passed.
 */
#include "service/messages/site_lists.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/field_codec.h"
#include "service/messages/packed_kind.h"
#include "service/messages/server_kind_checks.h"

using namespace svcxml;

namespace {

using S = VornMsgAckReqSites;
// The counters take bytes 16 to 23, and the count of sites follows them as a single byte that is
// handled outside the table.
constexpr std::array kInfoListFields{
    Marker<S>("Cmd", "InfoList"),
    Number<&S::onlineNum>(16, "OnlineNum", kReadStrict),
    Number<&S::onlineClientNum>(20, "OnlineClientNum", kReadStrict),
};
constexpr VornFields<S> kInfoList = kInfoListFields;

// A site's elements follow its Name, which is read and written by hand; inGateway is an empty
// element present or not. Bytes 42 to 45 carry nothing.
using I = VornSiteInfo;
// A null name marks a value that the generic text code does not handle: uid is the tag of the
// enclosing element, while name and inGateway are treated separately. The offsets, not the order
// of the lines, place a value in the record, so State at 46 can stand before Level at 40.
constexpr std::array kSiteFields{
    Number<&I::uid>(0, nullptr, kReadUnsigned),      Text<&I::name>(VornWire::kFixedText, nullptr, 4, I::kNameSize),
    Number<&I::ip>(32, "IP", kReadStrict),           Number<&I::port>(36, "Port", kReadStrict),
    Number<&I::version>(38, "Version", kReadStrict), Number<&I::state>(46, "State", kReadStrict),
    Number<&I::level>(40, "Level", kReadStrict),     Number<&I::inGateway>(39, nullptr, kReadUnsigned),
};
constexpr VornFields<I> kSite = kSiteFields;

// Only the first byte of the 4-byte state field is read.
using T = VornUserState;
constexpr std::array kStateFields{
    Number<&T::uid>(0, nullptr, kReadUnsigned),
    Number<&T::state>(4, "State", kReadStrict),
};
constexpr VornFields<T> kState = kStateFields;
// The id and the state byte take 5 of the 8 bytes of an entry, which leaves 3 to skip or to fill
// with zeros.
constexpr size_t kStatePadding = VornMsgStateList::kEntrySize - FixedSize(kState, 0);

static_assert(FieldsLaidOut(kInfoList, VORN_HEAD_MSG_SIZE) && FieldsLaidOut(kSite, 0) && FieldsLaidOut(kState, 0));
// UnPack checks the body length with kSiteSize but reads by the table, so the two must agree.
static_assert(FixedSize(kSite, 0) == VornMsgAckReqSites::kSiteSize);

// The lists may arrive compressed; the type is the codec's choice.
constexpr VornKindRules kInfoListRules = VornKindRules::Flat("InfoList", VORN_ANY_TYPE)
                                             .AtLeast(25, "消息长度不够，解包成AckReqSites对象失败")
                                             .Compressed()
                                             .PackRefusal(VornPackCheck::kReported);
// The smallest message is an empty list: its count byte at offset 16 makes 17 bytes. For InfoList
// the count is at 24, which gives 25.
constexpr VornKindRules kStateListRules = VornKindRules::Flat("StateList", VORN_ANY_TYPE)
                                              .AtLeast(17, "消息长度不够，解包成StateListMsg对象失败")
                                              .Compressed()
                                              .PackRefusal(VornPackCheck::kReported);

// Refuses a count beyond what the record holds (only counts up to 127 can be sent at all).
bool FitsCapacity(const char* kind, size_t count, size_t capacity) {
  if (count <= capacity) return true;
  LogLine(std::string(kind) + ": " + std::to_string(count) + " entries exceed the " + std::to_string(capacity) +
          " a record holds");
  return false;
}

// Reads a user list of a text: one element per user, tagged with the user id in decimal, whose
// value goes to take(uid, value). False, with a line, on a tag that is no user id, more users than
// the record holds, or a list that is not a run of elements.
template <class Take>
bool ReadUserElements(const char* kind, const std::string& list, size_t capacity, Take take) {
  std::string tag;
  std::string value;
  size_t pos = 0;
  size_t count = 0;
  while (XmlSplitChildren(list, tag, value, pos)) {
    // The tag must fit 32 bits. Repeated ids are not merged, so each element becomes an entry of
    // its own.
    uint32_t uid = 0;
    if (!ParseDecimal(tag, UINT32_MAX, uid)) return RefuseMessage(kind, "an entry tag is not a user id");
    // The count goes up before the test, so with a capacity of 100 the 101st element is refused
    // before take sees it.
    if (!FitsCapacity(kind, ++count, capacity) || !take(uid, value)) return false;
  }
  // The loop also ends at an element it cannot split. A '<' after the last good one shows that,
  // while other trailing text is ignored and an empty list is accepted.
  if (list.find('<', pos) != std::string::npos) return RefuseMessage(kind, "the list is not a run of elements");
  return true;
}

}  // namespace

// A refusal can come after the two counters have been overwritten, but sites still holds its
// earlier content then.
bool VornMsgAckReqSites::UnPack(const uint8_t* data, size_t length) {
  std::vector<uint8_t> body;
  if (!UnPackKindBody(kInfoListRules, 0, data, length, m_head, body)) return false;
  ByteReader fields(body.data(), body.size());
  int8_t count = 0;
  if (!ReadFields(*this, kInfoList, VORN_HEAD_MSG_SIZE, fields) || !fields.ReadI8(count)) {
    return RefuseWithLine(kInfoListRules.lengthLine);
  }
  // The count is a signed byte, so 128 and above read as negative and are refused before the cast
  // to size_t. The rest must match exactly: 3 sites need 144 bytes.
  if (count < 0 || fields.Remaining() != kSiteSize * static_cast<size_t>(count)) {
    LogCountedLine(GBK("消息长度出错，解包成AckReqSites对象失败"));
    LogCountedLine(std::to_string(kSiteSize) + "site");
    return false;
  }
  if (!FitsCapacity("AckReqSites", static_cast<size_t>(count), kCapacity)) return false;

  sites.assign(static_cast<size_t>(count), VornSiteInfo{});
  // The length test above guarantees a full record for each site, so the results of these reads
  // need no check.
  for (VornSiteInfo& site : sites) ReadFields(site, kSite, 0, fields);
  return true;
}

std::string VornMsgAckReqSites::PackXML() const {
  std::string list;
  for (const VornSiteInfo& site : sites) {
    std::string value = XmlMakeElement("Name", site.name) + FieldsXML(site, kSite);
    // Only presence is carried, so an inGateway of 5 comes back from the text as 1.
    if (site.inGateway != 0) value += XmlMakeElement("inGateway", "");
    list += XmlMakeElement(UIntToString(site.uid), value);
  }
  return FieldsXML(*this, kInfoList) + XmlMakeElement("InfoList", list);
}

bool VornMsgAckReqSites::UnPackXML(const std::string& text) {
  if (!FieldsFromXML(*this, kInfoList, text)) {
    return RefuseMessage("InfoList", "no OnlineNum and OnlineClientNum of 32 bits");
  }
  // Sites collect in a local list, so a bad entry halfway through leaves the old list in place.
  std::vector<VornSiteInfo> read;
  auto takeSite = [&read](uint32_t uid, const std::string& value) {
    VornSiteInfo site;
    site.uid = uid;
    site.name = XmlGetValue(value, "Name");
    if (site.name.size() > VornSiteInfo::kNameSize) {
      return RefuseMessage("InfoList", "the name of user " + UIntToString(uid) + " is longer than 28 bytes");
    }
    if (!FieldsFromXML(site, kSite, value)) {
      return RefuseMessage("InfoList",
                           "user " + UIntToString(uid) + " lacks a valid IP, Port, Version, State or Level");
    }
    site.inGateway = XmlFindElement(value, "inGateway") ? 1 : 0;
    read.push_back(site);
    return true;
  };
  if (!ReadUserElements("InfoList", XmlGetValue(text, "InfoList"), kCapacity, takeSite)) return false;
  sites = std::move(read);
  // With at most 100 sites of 48 bytes the sum stays far below the 16-bit limit.
  m_head.m_size = static_cast<uint16_t>(FixedSize(kInfoList, VORN_HEAD_MSG_SIZE) + 1 + kSiteSize * sites.size());
  return true;
}

size_t VornMsgAckReqSites::Pack(VornMsgDatagram& out) {
  // Clearing first means that a refusal returns 0 with an empty datagram, not with the bytes of an
  // earlier one.
  out.clear();
  if (!FitsCapacity("InfoList", sites.size(), kCapacity)) return 0;
  std::vector<uint8_t> body;
  PutFields(*this, kInfoList, VORN_HEAD_MSG_SIZE, body);
  // The capacity of 100 keeps the count within the signed byte that UnPack reads.
  ByteWriter(body).PutU8(static_cast<uint8_t>(sites.size()));
  for (const VornSiteInfo& site : sites) {
    // sites is public and may be filled without UnPackXML, so the name length is tested here too.
    if (site.name.size() > VornSiteInfo::kNameSize) {
      RefuseMessage("InfoList", "the name of user " + UIntToString(site.uid) + " is longer than 28 bytes");
      return 0;
    }
    PutFields(site, kSite, 0, body);
  }
  return PackKindBody(kInfoListRules, m_head, body, out);
}

bool VornMsgStateList::UnPack(const uint8_t* data, size_t length) {
  std::vector<uint8_t> body;
  if (!UnPackKindBody(kStateListRules, 0, data, length, m_head, body)) return false;
  ByteReader fields(body.data(), body.size());
  int8_t count = 0;
  if (!fields.ReadI8(count)) return RefuseWithLine(kStateListRules.lengthLine);
  // Two entries need exactly 16 bytes after the count; a count of 0 needs none.
  if (count < 0 || fields.Remaining() != kEntrySize * static_cast<size_t>(count)) {
    LogCountedLine(GBK("消息长度出错，解包成StateListMsg对象失败"));
    return false;
  }
  if (!FitsCapacity("StateList", static_cast<size_t>(count), kCapacity)) return false;

  entries.assign(static_cast<size_t>(count), VornUserState{});
  for (VornUserState& entry : entries) {
    ReadFields(entry, kState, 0, fields);
    // Without this skip the next entry would start three bytes early.
    fields.Skip(kStatePadding);
  }
  return true;
}

std::string VornMsgStateList::PackXML() const {
  std::string list;
  for (const VornUserState& entry : entries) list += XmlMakeElement(UIntToString(entry.uid), FieldsXML(entry, kState));
  // This kind has no table for its leading part, so Cmd is written by hand.
  return XmlMakeElement("Cmd", "StateList") + XmlMakeElement("StateList", list);
}

bool VornMsgStateList::UnPackXML(const std::string& text) {
  std::vector<VornUserState> read;
  auto takeEntry = [&read](uint32_t uid, const std::string& value) {
    VornUserState entry;
    entry.uid = uid;
    if (!FieldsFromXML(entry, kState, value)) {
      return RefuseMessage("StateList", "user " + UIntToString(uid) + " lacks a State of one signed byte");
    }
    read.push_back(entry);
    return true;
  };
  if (!ReadUserElements("StateList", XmlGetValue(text, "StateList"), kCapacity, takeEntry)) return false;
  entries = std::move(read);
  // The size covers the count byte and the entries: three users give 25.
  m_head.m_size = static_cast<uint16_t>(1 + kEntrySize * entries.size());
  return true;
}

size_t VornMsgStateList::Pack(VornMsgDatagram& out) {
  out.clear();
  if (!FitsCapacity("StateList", entries.size(), kCapacity)) return 0;
  std::vector<uint8_t> body;
  ByteWriter(body).PutU8(static_cast<uint8_t>(entries.size()));
  for (const VornUserState& entry : entries) {
    PutFields(entry, kState, 0, body);
    // The zeros bring each entry to the 8 bytes that UnPack counts on.
    ByteWriter(body).PutZeros(kStatePadding);
  }
  return PackKindBody(kStateListRules, m_head, body, out);
}

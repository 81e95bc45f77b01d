#pragma once
// A message kind whose four conversions come from its table. The kind derives from
// VornPackedKind<Kind>, which gives it Pack, UnPack, PackXML and UnPackXML; its .cpp file
// specialises VornKindTable<Kind> with the field table (kFields) and the kind's rules (kRules),
// and instantiates the conversions (packed_kind_conversions.h).
//
// A table may add hooks, static functions that the conversions call when present:
//   AfterUnPack(kind, length)  after a datagram has been read and accepted
//   AcceptsText(text)          before a text is read; false refuses it
//   CntText(kind)              written after the fields' elements

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "service/messages/field_table.h"
#include "service/messages/msg_head.h"

// How the text form of a kind is made.
enum class VornTextForm : uint8_t {
  kRequest,  // the peer envelope: Fun = the kind's name leads Cnt, MsgTp "ToSvr"
  kAnswer,   // the peer envelope: MsgTp = the kind's name
  kFlat,     // the fields' elements alone (markers among them)
};

// What the packed reader checks before the fields.
enum class VornLengthCheck : uint8_t {
  kExactly,       // the datagram is lengthBytes long
  kAtLeast,       // the datagram is at least lengthBytes long
  kReportedBody,  // any datagram: an empty one, a short head, another type and a short body are
                  // reported, and a flagged body is inflated
  kFixedBody,     // a head and exactly the fixed fields, as the size field says; each refusal is
                  // reported as "<name>: <reason>"
};

// Whether the head's body size must tell the datagram's length (kExactly, kAtLeast).
enum class VornSizeCheck : uint8_t { kUnchecked, kSilent, kReported };

// What Pack does with a record whose m_size differs from the body its fields make.
enum class VornPackCheck : uint8_t {
  kSilent,    // refuses it
  kLine,      // refuses it with packLine
  kReported,  // refuses it with "<name>: the size field says ...; not packed"
};

// A kind's rules, built as VornKindRules::Request("ReqDir", VORN_MSG_REQ_DIR).AtLeast(30, line)...
struct VornKindRules {
  const char* name = "";  // the Fun or MsgTp of an envelope kind, and the name in reported lines
  int type = 0;           // the head type the packed reader requires (VORN_ANY_TYPE: any)
  VornTextForm text = VornTextForm::kFlat;
  VornLengthCheck length = VornLengthCheck::kExactly;
  size_t lengthBytes = 0;
  const char* lengthLine = nullptr;  // written when the length or the fields do not fit; nullptr: silent
  VornSizeCheck size = VornSizeCheck::kUnchecked;
  const char* typeLine = nullptr;  // kReportedBody: written for another kind's type
  bool compressible = false;       // bodies above 250 bytes travel compressed, and are inflated
  VornPackCheck pack = VornPackCheck::kSilent;
  const char* packLine = nullptr;
  const char* textRefusal = nullptr;  // written as "<name>: <textRefusal>" when a text value is refused

  static constexpr VornKindRules Request(const char* name, int type) { return {name, type, VornTextForm::kRequest}; }
  static constexpr VornKindRules Answer(const char* name, int type) { return {name, type, VornTextForm::kAnswer}; }
  static constexpr VornKindRules Flat(const char* name, int type) { return {name, type, VornTextForm::kFlat}; }

  constexpr VornKindRules Exactly(size_t bytes, const char* line = nullptr) const {
    return Length(VornLengthCheck::kExactly, bytes, line);
  }
  constexpr VornKindRules AtLeast(size_t bytes, const char* line = nullptr) const {
    return Length(VornLengthCheck::kAtLeast, bytes, line);
  }
  constexpr VornKindRules FixedBody() const { return Length(VornLengthCheck::kFixedBody, 0, nullptr); }
  constexpr VornKindRules ReportedBody(const char* shortLine, const char* otherTypeLine) const {
    VornKindRules rules = Length(VornLengthCheck::kReportedBody, 0, shortLine);
    rules.typeLine = otherTypeLine;
    return rules;
  }
  constexpr VornKindRules SizeChecked(VornSizeCheck check = VornSizeCheck::kSilent) const {
    VornKindRules rules = *this;
    rules.size = check;
    return rules;
  }
  constexpr VornKindRules Compressed() const {
    VornKindRules rules = *this;
    rules.compressible = true;
    return rules;
  }
  constexpr VornKindRules PackRefusal(VornPackCheck check, const char* line = nullptr) const {
    VornKindRules rules = *this;
    rules.pack = check;
    rules.packLine = line;
    return rules;
  }
  constexpr VornKindRules TextRefusal(const char* reason) const {
    VornKindRules rules = *this;
    rules.textRefusal = reason;
    return rules;
  }

 private:
  constexpr VornKindRules Length(VornLengthCheck check, size_t bytes, const char* line) const {
    VornKindRules rules = *this;
    rules.length = check;
    rules.lengthBytes = bytes;
    rules.lengthLine = line;
    return rules;
  }
};

template <class Kind>
struct VornKindTable;

template <class Kind>
struct VornPackedKind {
  // Writes the datagram into out and returns its length; 0 (out empty) when the record cannot be
  // packed.
  size_t Pack(VornMsgDatagram& out);
  // Fills the record from a received datagram; false when the kind refuses it.
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  // Fills a fresh record from a text; false when the kind refuses it.
  bool UnPackXML(const std::string& text);
};

// Tables joined into one, in order.
template <class Record, size_t... N>
constexpr std::array<VornField<Record>, (N + ...)> JoinFields(const std::array<VornField<Record>, N>&... parts) {
  std::array<VornField<Record>, (N + ...)> joined{};
  size_t next = 0;
  ((std::copy(parts.begin(), parts.end(), joined.begin() + next), next += N), ...);
  return joined;
}

// The fields of the peer envelope: src and des are read from FromUID and ToUID, ReqNo (signed)
// and Tm lead the body at 16 and 20, and the envelope writes all four. tmFlags are the sign
// checks of Tm. A kind joins its own fields after them.
template <class Kind>
constexpr std::array<VornField<Kind>, 4> PeerFields(uint8_t tmFlags) {
  return {Number<&Kind::m_head, &VornMsgHead::src>(kNoOffset, "FromUID", kReadUnsigned, kNotWritten),
          Number<&Kind::m_head, &VornMsgHead::des>(kNoOffset, "ToUID", kReadUnsigned, kNotWritten),
          Number<&Kind::reqNo>(16, "ReqNo", kReadSigned, kNotWritten),
          Number<&Kind::tm>(20, "Tm", kReadTime, static_cast<uint8_t>(kNotWritten | tmFlags))};
}

// ---- Used by the conversions

// The body of a received datagram once the kind's rules accept its length and head (fixedSize:
// the bytes of the kind's fixed fields). False after a refusal, with the kind's line if it has one.
bool UnPackKindBody(const VornKindRules& rules, size_t fixedSize, const uint8_t* data, size_t length, VornMsgHead& head,
                    std::vector<uint8_t>& body);
// Packs head and body by the kind's rules; 0 when the body is not m_size bytes long.
size_t PackKindBody(const VornKindRules& rules, VornMsgHead& head, const std::vector<uint8_t>& body,
                    VornMsgDatagram& out);
// The text of an envelope kind around cnt, or cnt itself for a flat one.
std::string PackKindXML(const VornKindRules& rules, const VornMsgHead& head, uint32_t reqNo, int32_t tm,
                        const std::string& cnt);
// Writes line (as GBK; nothing for nullptr) and gives false.
bool RefuseWithLine(const char* line);
// Writes the kind's text refusal, if it has one, and gives false.
bool RefuseText(const VornKindRules& rules);

/*
 * Applies a kind's rules table to whole datagrams and texts, leaving single fields to the
 * conversion templates that call it. On the way in, the length rule picks one of three routes: the
 * reporting reader, the fixed-body checks, or a plain length test followed by head and size
 * checks. On the way out, the body size is checked against the head before packing. Refusals
 * return false or 0, with a line only where the table supplies one.
 */
#include "service/messages/packed_kind.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/server_kind_checks.h"

namespace {

// A line of a table, as GBK (each literal is converted once).
const std::string& GbkLine(const char* utf8) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  return utf8 == nullptr ? none : InternGbkLiteral(utf8);
}

bool HasLength(const VornKindRules& rules, const uint8_t* data, size_t length) {
  if (data == nullptr) return false;
  return rules.length == VornLengthCheck::kExactly ? length == rules.lengthBytes : length >= rules.lengthBytes;
}

}  // namespace

bool RefuseWithLine(const char* line) {
  if (line != nullptr) LogCountedLine(GbkLine(line));
  return false;
}

bool RefuseText(const VornKindRules& rules) {
  return rules.textRefusal == nullptr ? false : RefuseMessage(rules.name, rules.textRefusal);
}

bool UnPackKindBody(const VornKindRules& rules, size_t fixedSize, const uint8_t* data, size_t length, VornMsgHead& head,
                    std::vector<uint8_t>& body) {
  // This route inflates by the head's flag alone and consults neither the compressible rule nor
  // the size rule.
  if (rules.length == VornLengthCheck::kReportedBody) {
    return UnPackReportedBody(data, length, head, rules.type, GbkLine(rules.lengthLine), GbkLine(rules.typeLine), body);
  }
  ByteReader reader(data, length);
  if (rules.length == VornLengthCheck::kFixedBody) {
    if (!UnPackKindHead(rules.name, reader, length, head, rules.type) ||
        !HasFixedBody(rules.name, head, length, fixedSize)) {
      return false;
    }
  } else {
    if (!HasLength(rules, data, length)) return RefuseWithLine(rules.lengthLine);
    if (!UnPackHead(reader, head, rules.type)) return false;
    // For a Passive datagram the size field is 18, and 18 + 16 bytes of head gives the required
    // 34. Since m_size counts uncompressed bytes, the check suits bodies that travel plain.
    if (rules.size != VornSizeCheck::kUnchecked && head.m_size + VORN_HEAD_MSG_SIZE != length) {
      return rules.size == VornSizeCheck::kReported ? RefuseWithLine(rules.lengthLine) : false;
    }
  }
  if (rules.compressible) return UnPackBody(head, reader, body);
  body.assign(data + VORN_HEAD_MSG_SIZE, data + length);
  return true;
}

size_t PackKindBody(const VornKindRules& rules, VornMsgHead& head, const std::vector<uint8_t>& body,
                    VornMsgDatagram& out) {
  out.clear();
  if (rules.pack == VornPackCheck::kReported) return PackKindDatagram(rules.name, head, body, rules.compressible, out);
  // PackDatagram refuses a mismatch as well, but silently; testing here first lets the kind's
  // packLine be written.
  if (body.size() != head.m_size) {
    if (rules.pack == VornPackCheck::kLine) RefuseWithLine(rules.packLine);
    return 0;
  }
  return PackDatagram(head, body, rules.compressible, out);
}

std::string PackKindXML(const VornKindRules& rules, const VornMsgHead& head, uint32_t reqNo, int32_t tm,
                        const std::string& cnt) {
  switch (rules.text) {
    case VornTextForm::kRequest:
      return PackEnvelopeXML(head, reqNo, MakeFunElement(rules.name) + cnt, tm, VORN_REQUEST_MSGTP);
    case VornTextForm::kAnswer:
      return PackEnvelopeXML(head, reqNo, cnt, tm, rules.name);
    case VornTextForm::kFlat:
      break;
  }
  return cnt;
}

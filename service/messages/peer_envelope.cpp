#include "service/messages/peer_envelope.h"

#include <climits>
#include <ctime>
#include <mutex>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/field_codec.h"
#include "service/messages/packed_kind.h"

using namespace svcxml;

std::string FormatMsgTime(int32_t tm) {
  const time_t seconds = tm;
  struct tm local {};
  if (localtime_r(&seconds, &local) == nullptr) return "";
  return FormatTimeText(local);
}

int32_t ParseMsgTime(const std::string& text) {
  struct tm parsed = ParseCTimeText(text);
  parsed.tm_wday = 0;
  parsed.tm_yday = 0;
  parsed.tm_isdst = -1;  // let the C library decide whether summer time applies
  // mktime reloads the zone settings on each call under a lock of the C library that the thread
  // checker cannot see; one lock of ours makes the calls visibly ordered.
  static std::mutex zoneLock;
  time_t seconds;
  {
    std::lock_guard<std::mutex> guard(zoneLock);
    seconds = mktime(&parsed);
  }
  if (seconds < 0 || seconds > INT32_MAX) return -1;
  return static_cast<int32_t>(seconds);
}

std::string MakeFunElement(const std::string& kindName) { return XmlMakeElement("Fun", kindName); }

std::string PackEnvelopeXML(const VornMsgHead& head, uint32_t reqNo, const std::string& cntValue,
                            std::optional<int32_t> tm, const std::string& msgTp) {
  std::string msg = XmlMakeElement("Cnt", cntValue);
  if (tm) msg += XmlMakeElement("Tm", FormatMsgTime(*tm));
  msg += XmlMakeElement("MsgTp", msgTp);

  std::string text = XmlMakeElement("UID", UIntToString(head.src));
  text += XmlMakeElement("ReqNo", UIntToString(reqNo));
  text += XmlMakeElement("Cmd", "Msg");
  text += XmlMakeElement("FromUID", UIntToString(head.src));
  text += XmlMakeElement("ToUID", UIntToString(head.des));
  text += XmlMakeElement("Msg", msg);
  return text;
}

VornMsgEnvelope UnPackEnvelopeXML(const std::string& text) {
  // Read by the envelope fields that every peer kind's table begins with.
  struct Envelope {
    VornMsgHead m_head;
    uint32_t reqNo = 0;
    int32_t tm = -1;
  } read;
  static constexpr auto kFields = PeerFields<Envelope>(0);
  FieldsFromXML<Envelope>(read, kFields, text);
  return {read.m_head.src, read.m_head.des, read.reqNo, read.tm};
}

#pragma once
// The tagged-text envelope that peer messages and the server-pushed notices share, and the two
// forms of their time stamp.
//
// Envelope: UID, ReqNo, Cmd "Msg", FromUID, ToUID, then Msg holding Cnt (the kind's own
// elements, led by Fun for requests), Tm and MsgTp ("ToSvr" for requests, else the kind's name).

#include <cstdint>
#include <optional>
#include <string>

#include "service/messages/msg_head.h"

// The MsgTp of every request kind; the kind itself is named by Fun inside Cnt.
inline constexpr const char* VORN_REQUEST_MSGTP = "ToSvr";

// Written form of a time stamp: local time as "%Y-%m-%d %H:%M:%S " (20 characters).
std::string FormatMsgTime(int32_t tm);
// Read form: local time in the ctime layout "Www Mmm dd hh:mm:ss yyyy". -1 when the text gives no
// time that a signed 32-bit count of seconds since 1970 can hold.
int32_t ParseMsgTime(const std::string& text);

// The Fun element that leads the Cnt of a request kind.
std::string MakeFunElement(const std::string& kindName);

// The envelope text around cntValue (the already built children of Cnt). The Tm element is left
// out when tm is empty (the server-pushed Pushdown).
std::string PackEnvelopeXML(const VornMsgHead& head, uint32_t reqNo, const std::string& cntValue,
                            std::optional<int32_t> tm, const std::string& msgTp);

// Values an envelope reader takes from a text: src from FromUID, des from ToUID, ReqNo as signed
// decimal, Tm in the read form. Absent elements read as 0 (Tm as -1).
struct VornMsgEnvelope {
  uint32_t src = 0;
  uint32_t des = 0;
  uint32_t reqNo = 0;
  int32_t tm = -1;
};
VornMsgEnvelope UnPackEnvelopeXML(const std::string& text);

#pragma once
// Where the two forms of a message meet: a received datagram is recognised (NAT checker reply,
// packed message or text from a version-1 peer), a packed datagram becomes tagged text, and a
// tagged text becomes a packed datagram of the kind it names.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"

// How a received datagram travelled; the numbers are those the node keeps as its form.
enum class DatagramForm : uint8_t {
  NatCheckerReply = 0,  // at least 10 bytes beginning AD 23: for the NAT checker
  Text = 1,             // tagged text from a peer of protocol version 1
  Packed = 2,           // a 16-byte head and a packed body
};

struct RecognisedDatagram {
  DatagramForm form = DatagramForm::Text;
  uint8_t version = 1;  // the head's version byte when packed, 1 for text
  std::string text;     // the message text; empty for a NAT checker reply
};

// Recognises a received datagram and gives its text. False when it is a packed message that is
// not accepted (an unknown version or type, or one its kind refuses): the datagram is dropped.
bool RecogniseDatagram(const uint8_t* data, size_t length, RecognisedDatagram& out);

// The text of a packed datagram of any type that the node receives (9 to 11, 16, 48 to 54, 64 to
// 72, 96 to 104). False when the magic, version or type is not accepted or the kind refuses it.
bool UnpackMessage(const uint8_t* data, size_t length, std::string& text);

// The packed datagram of a text, its kind chosen by a Card element, then Cmd, then Fun, then
// MsgTp, then an AckNo element. False (out empty) when no kind is named or the kind refuses it.
bool PackMessage(const std::string& text, VornMsgDatagram& out);

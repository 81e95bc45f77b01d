#pragma once
// Helpers shared by the packed-message tests: hex literals, a fixed time zone, captured
// diagnostic lines and the table of golden datagrams.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "service/messages/msg_head.h"

// Bytes from "D2 E5 02 ..." (blanks ignored).
std::vector<uint8_t> Hex(const std::string& text);

// Runs the test body in UTC so that written time stamps are fixed texts.
class ScopedUtcTimeZone {
 public:
  ScopedUtcTimeZone();
  ~ScopedUtcTimeZone();

 private:
  std::optional<std::string> saved_;
};

// What body writes on standard output.
std::string CaptureLog(const std::function<void()>& body);

// Packs a text as Kind; an empty datagram when the kind refuses the text.
template <class Kind>
VornMsgDatagram PackTextAs(const std::string& text) {
  Kind record;
  VornMsgDatagram out;
  if (!record.UnPackXML(text) || record.Pack(out) == 0) out.clear();
  return out;
}

// One message in both forms: sendText packs to the bytes, which read back as receivedText. The two
// texts are the same except in kinds with a time stamp, which reads in the ctime form and is
// written as "2007-03-08 09:05:03 " (2007-03-08 09:05:03 UTC).
struct GoldenDatagram {
  std::string name;  // also its file name in the fuzz seed corpus
  std::string sendText;
  std::string bytesHex;
  std::string receivedText;
  VornMsgDatagram (*pack)(const std::string& text);
  std::optional<std::string> (*read)(const uint8_t* data, size_t length);
};

const std::vector<GoldenDatagram>& GoldenDatagrams();

// Expects the golden datagram's reader to accept the version bytes 0, 1 and 2 and to refuse any
// other, the byte read as signed.
void ExpectReadsOnlyVersionsZeroToTwo(const GoldenDatagram& golden);

// Test names show a golden datagram by its name.
void PrintTo(const GoldenDatagram& golden, std::ostream* os);

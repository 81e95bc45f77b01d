#pragma once
// Checks shared by the heartbeat-server side of the server kinds: the readers of the requests a
// node sends, and the packers of the answers a node receives. Every refusal writes one line,
// "<kind>: <reason>", on standard output.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "service/messages/msg_head.h"

// Writes "<kind>: <reason>" and gives false.
bool RefuseMessage(const std::string& kind, const std::string& reason);

// Reads the head of a received datagram of the given type (VORN_ANY_TYPE: the caller checks the
// type); false, with the reason, when the datagram is shorter than a head, has a wrong magic or
// version, or another type.
bool UnPackKindHead(const std::string& kind, ByteReader& reader, size_t length, VornMsgHead& head, int expectedType);

// A datagram that is exactly a head and a body of bodySize bytes, as its size field says.
bool HasFixedBody(const std::string& kind, const VornMsgHead& head, size_t length, size_t bodySize);
// An uncompressed datagram whose size field tells the length of the body that follows the head.
bool SizeFieldMatches(const std::string& kind, const VornMsgHead& head, size_t bodyLength);

// Packs head and body as PackDatagram does, with a line when the head's m_size disagrees with the
// body. Returns the datagram length, or 0 with out empty.
size_t PackKindDatagram(const std::string& kind, VornMsgHead& head, const std::vector<uint8_t>& body, bool compressible,
                        VornMsgDatagram& out);

// A plain decimal number of at most max: one or more digits and nothing else.
bool ParseDecimal(const std::string& digits, uint32_t max, uint32_t& value);

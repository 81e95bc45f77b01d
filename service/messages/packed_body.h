#pragma once
// Joins a head and a body into a datagram and takes the body back out of a received one,
// compressing large bodies of the kinds that may travel compressed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "service/messages/msg_head.h"

// Bodies of the compressing kinds longer than this travel zlib-compressed.
constexpr size_t VORN_COMPRESS_ABOVE = 250;

// Receivers inflate a compressed body into at most this many times its length.
constexpr size_t VORN_MAX_INFLATION = 15;

// Writes head and body into out and returns the datagram length. The head's m_size must equal
// the body size. When compressible and the body is above 250 bytes, flag bit 0 is set in head and
// the body goes out compressed (m_size stays the uncompressed size); otherwise the flag is
// cleared. A body that shrinks more than fifteenfold goes out plain, since no receiver would
// inflate it. Returns 0 with out empty on a size mismatch or a compression failure.
size_t PackDatagram(VornMsgHead& head, const std::vector<uint8_t>& body, bool compressible, VornMsgDatagram& out);

// The body of a received datagram: the bytes left in reader (which stands just after the head),
// inflated into at most 15 times their length when the head's flag bit 0 is set. False (with
// "uncompress error " on standard output) when the body does not inflate within that bound.
bool UnPackBody(const VornMsgHead& head, ByteReader& reader, std::vector<uint8_t>& body);

// Reads the head and the (inflated) body of a kind that reports its refusals with lines of its
// own: an empty datagram ("传入buf为空"), one too short for a head (shortLine) and another kind's
// type (typeLine); a wrong magic or version is refused silently.
bool UnPackReportedBody(const uint8_t* data, size_t length, VornMsgHead& head, uint8_t type,
                        const std::string& shortLine, const std::string& typeLine, std::vector<uint8_t>& body);

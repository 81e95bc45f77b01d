#pragma once
// The 16-byte head of every packed message, the catalogue of message types, and the checks that
// every packed reader applies to a received head.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "service/messages/byte_reader.h"
#include "service/messages/byte_writer.h"

// A packed message as it goes on the wire: the head, then the (possibly compressed) body.
using VornMsgDatagram = std::vector<uint8_t>;

constexpr size_t VORN_HEAD_MSG_SIZE = 16;
constexpr uint16_t VORN_MSG_MAGIC = 0xE5D2;
constexpr uint8_t VORN_MSG_VERSION = 2;
// Flag bit 0: the body after the head is zlib-compressed.
constexpr uint16_t VORN_FLAG_COMPRESSED = 0x0001;
// The body size field is 16-bit, so no body can be larger.
constexpr size_t VORN_MAX_BODY_SIZE = 0xFFFF;

// Message types by number. Types not listed are not used.
enum VornMsgType : uint8_t {
  VORN_MSG_CARD = 1,
  VORN_MSG_USER_INFO = 2,
  VORN_MSG_PUBLIC_IP_USER = 3,
  VORN_MSG_GOOD_SITE = 4,
  VORN_MSG_MANAGER_SITE = 5,
  VORN_MSG_NEIGHBOR = 6,
  VORN_MSG_FIND_USER = 7,
  VORN_MSG_CONTACT_LIST = 8,
  VORN_MSG_PUNISH = 9,
  VORN_MSG_UNPUNISH = 10,
  VORN_MSG_ACK_NO = 11,
  VORN_MSG_MY_PORT = 12,
  VORN_MSG_HI = 13,
  VORN_MSG_PUSHDOWN = 16,
  VORN_MSG_REQ_SOCKET_ADDR = 17,
  VORN_MSG_HI_LOAD = 18,
  VORN_MSG_ACK_CARD = 48,
  VORN_MSG_INFO_LIST = 49,
  VORN_MSG_STATE_LIST = 50,
  VORN_MSG_CHANGE_IP = 51,
  VORN_MSG_HI_ANSWER = 52,
  VORN_MSG_ACK_REQ_SOCKET_ADDR = 53,
  VORN_MSG_LOAD = 54,
  VORN_MSG_REQ_DESCRIBE = 64,
  VORN_MSG_PASSIVE = 65,
  VORN_MSG_REQ_DIR = 66,
  VORN_MSG_REQ_FRIEND = 67,
  VORN_MSG_REQ_QUEUE = 68,
  VORN_MSG_PASSIVE_CONN = 69,
  VORN_MSG_REQ_FILE_MD5 = 70,
  VORN_MSG_ADD_FRIEND = 71,
  VORN_MSG_CHAT = 72,
  VORN_MSG_ACK_DESCRIBE = 96,
  VORN_MSG_ACK_PASSIVE = 97,
  VORN_MSG_ACK_DIR = 98,
  VORN_MSG_ACK_FRIEND = 99,
  VORN_MSG_ACK_QUEUE = 100,
  VORN_MSG_ACK_FILE_MD5 = 101,
  VORN_MSG_REQ_TRAVERSAL = 102,
  VORN_MSG_REQ_NAT_INFO = 103,
  VORN_MSG_ACK_NAT_INFO = 104,
};

// Passed as the expected type to readers that leave the type to their caller.
constexpr int VORN_ANY_TYPE = -1;

struct VornMsgHead {
  uint16_t magic = VORN_MSG_MAGIC;
  uint8_t version = VORN_MSG_VERSION;
  uint8_t type = 0;
  uint16_t flags = 0;
  uint32_t src = 0;     // user id of the sender
  uint32_t des = 0;     // user id of the receiver, 0 for the server
  uint16_t m_size = 0;  // body size before compression

  VornMsgHead() = default;
  VornMsgHead(uint8_t kindType, uint16_t bodySize, uint8_t kindVersion = VORN_MSG_VERSION)
      : version(kindVersion), type(kindType), m_size(bodySize) {}

  // Writes the 16 packed bytes into buffer; false, writing nothing, unless size is exactly 16.
  bool Pack(uint8_t* buffer, size_t size) const;
  void Write(ByteWriter& writer) const;
  // Reads 16 bytes as they lie, without judging them.
  bool Read(ByteReader& reader);

  // Magic 0xE5D2 and a version of 0, 1 or 2, read as a signed byte.
  bool HasAcceptedMagicAndVersion() const;
  bool IsCompressed() const { return (flags & VORN_FLAG_COMPRESSED) != 0; }
};

// Reads the head of a received datagram and applies the checks every kind shares: magic, version
// and, unless expectedType is VORN_ANY_TYPE, the type. The head is filled even when refused.
bool UnPackHead(ByteReader& reader, VornMsgHead& head, int expectedType);

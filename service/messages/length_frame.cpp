/*
 * Moves length-prefixed payloads over a NetSocket: the reader gathers four length bytes, checks
 * the number, then fills a heap or pool buffer that goes to the caller, and the writer sends
 * length and payload in one gathered call. Nothing marks where a frame starts, so after -1 or
 * -9999 the next read may begin inside one.
 */
#include "service/messages/length_frame.h"

#include "service/messages/frame_buffer_pool.h"
#include "service/messages/net_socket.h"

int ReadFrame(NetSocket& socket, std::unique_ptr<char[]>& out) { return ReadFrame(socket, out, nullptr); }

int ReadFrame(NetSocket& socket, std::unique_ptr<char[]>& out, FrameBufferPool* pool) {
  unsigned char head[4];
  int got = 0;
  int last = 0;
  while (got < 4) {
    last = socket.Receive(head + got, 4 - got);
    if (last <= 0) break;
    got += last;
  }
  if (last == NetSocket::kInterrupted) return NetSocket::kInterrupted;
  if (got < 4) return -1;
  // The shifts fix the byte order on any host: 05 01 00 00 gives 261.
  const int32_t length =
      static_cast<int32_t>(static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
                           (static_cast<uint32_t>(head[2]) << 16) | (static_cast<uint32_t>(head[3]) << 24));
  if (length > static_cast<int32_t>(kMaxFrameLength)) return -1;
  if (length <= 0) return 0;
  // The payload overwrites the buffer; only the byte after it is set.
  const size_t size = static_cast<size_t>(length) + 1;
  auto buffer =
      pool != nullptr && size <= pool->Capacity() ? pool->Take() : std::make_unique_for_overwrite<char[]>(size);
  buffer[length] = 0;
  // An interrupted payload also differs from length, so it ends as -1 here, not -9999.
  if (socket.ReceiveAll(buffer.get(), length) != length) {
    // The same test as at the Take, so the pool gets back only buffers taken from it.
    if (pool != nullptr && size <= pool->Capacity()) pool->Give(std::move(buffer));
    return -1;
  }
  out = std::move(buffer);
  return length;
}

int WriteFrame(NetSocket& socket, const void* buffer, uint32_t length) {
  if (length > 0x7FFFFFFFu) return -1;
  const unsigned char head[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                 static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  // Head and payload go to the system together: a small frame leaves in one segment.
  const int sent = socket.SendAllParts(head, 4, buffer, length == 0 ? 0 : static_cast<int>(length));
  // With all four length bytes and 6 of 8 payload bytes gone the result is 6, so a caller must
  // compare it with length.
  if (sent < 4) return -1;
  return sent - 4;
}

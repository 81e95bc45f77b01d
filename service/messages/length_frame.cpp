#include "service/messages/length_frame.h"

#include "service/messages/net_socket.h"

int ReadFrame(NetSocket& socket, std::unique_ptr<char[]>& out) {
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
  const int32_t length = static_cast<int32_t>(static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
                                              (static_cast<uint32_t>(head[2]) << 16) |
                                              (static_cast<uint32_t>(head[3]) << 24));
  if (length > static_cast<int32_t>(kMaxFrameLength)) return -1;
  if (length <= 0) return 0;
  auto buffer = std::make_unique<char[]>(static_cast<size_t>(length) + 1);
  if (socket.ReceiveAll(buffer.get(), length) != length) return -1;
  out = std::move(buffer);
  return length;
}

int WriteFrame(NetSocket& socket, const void* buffer, uint32_t length) {
  if (length > 0x7FFFFFFFu) return -1;
  const unsigned char head[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                 static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  int sent = 0;
  while (sent < 4) {
    const int result = socket.Send(head + sent, 4 - sent);
    if (result <= 0) break;
    sent += result;
  }
  if (sent < 4) return -1;
  if (length == 0) return 0;
  return socket.SendAll(buffer, static_cast<int>(length));
}

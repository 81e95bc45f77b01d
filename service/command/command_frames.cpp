/*
 * Builds and reads the link's length frames, byte by byte so that the host's byte order does not
 * matter.
 */
#include "service/command/command_frames.h"

#include <cstdint>

#include "common/net/net_io.h"

std::string FrameText(const std::string& text) {
  // The zero byte is counted: "abc" gives length 4 and a frame of 8 bytes.
  const auto length = static_cast<uint32_t>(text.size() + 1);
  std::string frame{static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                    static_cast<char>(length >> 24)};
  frame.reserve(4 + length);
  frame += text;
  frame.push_back('\0');
  return frame;
}

uint32_t FrameLength(const unsigned char head[4]) {
  return head[0] | (head[1] << 8) | (head[2] << 16) | (static_cast<uint32_t>(head[3]) << 24);
}

bool ReceiveExact(int fd, void* buffer, size_t size, const net::Deadline& deadline,
                  const std::atomic<bool>* keepRunning) {
  char* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    // A read may return only part, so it continues behind what has arrived.
    const ssize_t n = net::ReceiveWithDeadline(fd, bytes + done, size - done, deadline, keepRunning);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

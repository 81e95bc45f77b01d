/*
 * Connects, sends one framed text and reads one framed answer, in that order, on a socket the
 * caller owns.
 */
#include "service/node/server_exchange.h"

#include <memory>

#include "service/messages/length_frame.h"
#include "service/messages/net_address.h"

bool ConnectToServer(NetSocket& socket, const std::string& host, uint16_t port, int timeoutMs) {
  if (host.empty() || port == 0) return false;
  NetAddress address;
  if (!ResolveNetAddress(address, host.c_str(), port) || address.address == 0 || address.address == 0xFFFFFFFFu) {
    return false;
  }
  if (!socket.IsValid() && !socket.CreateTcp()) return false;
  socket.SetTimeout(timeoutMs);
  // A failed connect also closes a socket the caller had already opened; the next call then
  // creates a new one.
  if (socket.ConnectAddress(address) != 0) {
    socket.Close();
    return false;
  }
  return true;
}

bool SendRequestText(NetSocket& socket, const std::string& text) {
  // The count includes the zero byte, so "abc" goes out as 4 bytes.
  const uint32_t length = static_cast<uint32_t>(text.size() + 1);
  return WriteFrame(socket, text.c_str(), length) == static_cast<int>(length);
}

bool ReadAnswerText(NetSocket& socket, std::string& answer, int extraReads) {
  for (int attempt = 0; attempt <= extraReads; ++attempt) {
    std::unique_ptr<char[]> frame;
    if (ReadFrame(socket, frame) > 0) {
      answer = frame.get();
      return true;
    }
    // A stopped socket ends the retries early.
    if (socket.IsStopped()) break;
  }
  return false;
}

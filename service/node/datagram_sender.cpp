/*
 * Brings a message text into its wire form and passes it to SendRaw, where both forms meet the
 * lock and the socket. SendDatagram does not report the socket's result.
 */
#include "service/node/datagram_sender.h"

#include "service/messages/datagram_codec.h"

void DatagramSender::SendDatagram(const sockaddr_in& to, const std::string& text, bool packed) {
  if (!packed) {
    SendRaw(to, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return;
  }
  VornMsgDatagram datagram;
  if (!PackMessage(text, datagram)) return;
  SendRaw(to, datagram.data(), datagram.size());
}

int DatagramSender::SendRaw(const sockaddr_in& to, const uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> guard(sendLock_);
  return socket_.SendTo(to, data, length);
}

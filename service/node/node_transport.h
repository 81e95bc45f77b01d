#pragma once
// The node's UDP socket on the peer port and what moves datagrams through it: the receive thread
// that deals received datagrams to the eight worker queues in turn, and the sender, through which
// every send from any thread goes under the one send lock. A transport is opened once and stopped
// once; a stopped transport stays closed.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "common/process_utils.h"
#include "service/messages/net_address.h"
#include "service/messages/net_socket.h"
#include "service/node/datagram_port.h"
#include "service/node/datagram_queues.h"
#include "service/node/datagram_sender.h"

class NodeTransport final : public DatagramPort, private DatagramSink {
 public:
  // The clock times the socket's waits and the pause after a failed receive; it must outlive the
  // transport.
  explicit NodeTransport(platform::Clock& clock);
  ~NodeTransport() override;
  NodeTransport(const NodeTransport&) = delete;
  NodeTransport& operator=(const NodeTransport&) = delete;

  // The local address the socket binds (dotted; empty for every interface, the default).
  void SetBindAddress(const std::string& dottedIp) { bindAddress_ = dottedIp; }
  // Creates the socket and binds it to the port (0: one the system picks); false when either fails.
  bool Open(uint16_t port);
  // Starts the receive thread.
  void StartReceiving();
  // Ends every wait on the socket; the receive thread leaves soon after.
  void Interrupt();
  // Interrupts, joins the receive thread and closes the socket.
  void Stop();

  // A message text, packed into its kind's datagram when packed is set, else its bytes as they are.
  void SendDatagram(const NetAddress& to, const std::string& text, bool packed);
  int SendRaw(const NetAddress& to, const uint8_t* data, size_t length) override;

  // The local port of the socket; 0 before it is open.
  uint16_t LocalPort() const { return localPort_.load(); }
  DatagramQueues& Queues() { return queues_; }

 private:
  int SendTo(const sockaddr_in& to, const uint8_t* data, size_t length) override;
  void ReceiveThread();

  platform::Clock& clock_;
  std::string bindAddress_;
  std::atomic<bool> open_{false};
  std::atomic<uint16_t> localPort_{0};
  NetSocket socket_;
  std::mutex sendLock_;
  DatagramSender sender_;
  DatagramQueues queues_;
  std::atomic<bool> receiving_{false};
  std::thread receiveThread_;
};

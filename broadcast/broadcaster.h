#pragma once
// The broadcast library's one object: announces the user to the broadcast server (log-in, a
// keep-alive every five minutes, log-out), hands the server's broadcasts to the main window as
// "OnServerBrocastMsg", answers other users' version questions and delivers the answers to its
// own questions as "OnOtherUserMsg". Both messages are sent with SendMessageA, wParam 0 and
// lParam pointing to the plaintext (a std::string valid during the call).
//
// Server broadcasts are taken only from the configured server address. End stops and joins both
// threads (handling messages sent to the calling thread meanwhile, as the receive thread may be
// delivering to one of its windows), so the library can be unloaded right after.
// Locks: lock_ (identity, window, version peers) is never held while sending a window message.

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "broadcast/brocast_datagram.h"
#include "broadcast/brocast_settings.h"
#include "broadcast/udp_endpoint.h"
#include "broadcast/version_peers.h"
#include "platform/window_messages.h"

class Broadcaster {
 public:
  // Opens the socket and registers the two window messages.
  explicit Broadcaster(const BrocastSettings& settings);
  // Stops the threads (without a log-out) and closes the socket.
  ~Broadcaster();
  Broadcaster(const Broadcaster&) = delete;
  Broadcaster& operator=(const Broadcaster&) = delete;

  void Init(platform::HWND mainWindow, const BrocastIdentity& identity);
  // Starts the heartbeat thread, then the receive thread (once); a non-zero handle of the latter.
  uintptr_t Start();
  // Sends the log-out, then stops and joins the threads.
  void End();
  // Asks the peer at the dotted IPv4 address for its version, for the window sid.
  void GetHisVersion(uint32_t sid, const std::string& peerIp);

  uint16_t LocalPort() const { return endpoint_.LocalPort(); }

 private:
  void HeartbeatLoop();
  void ReceiveLoop();
  void Handle(const std::string& plaintext, const sockaddr_in& from);
  void SendToServer(const std::string& plaintext);
  void StopThreads();
  BrocastIdentity Identity() const;

  const BrocastSettings settings_;
  const TextCodec codec_;
  sockaddr_in server_{};
  UdpEndpoint endpoint_;
  const platform::UINT serverBroadcastMessage_;
  const platform::UINT otherUserMessage_;

  mutable std::mutex lock_;
  platform::HWND mainWindow_ = 0;
  BrocastIdentity identity_;
  VersionPeers peers_;

  std::mutex threadLock_;  // Start and End
  std::mutex stopLock_;
  std::condition_variable stopChanged_;
  std::atomic<bool> stop_{false};
  std::atomic<int> running_{0};
  std::thread heartbeat_;
  std::thread receiver_;
};

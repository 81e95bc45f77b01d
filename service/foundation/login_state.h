#pragma once
// The log-in state: one word of the server directory that the peer node reads and sets and the user
// interface sees as "ONLINESTATE"; and the server directory's log-in as the peer node reaches it.

#include <cstdint>
#include <string>

constexpr uint32_t kLoginPending = 1;  // a log-in runs, or the user server timed out
constexpr uint32_t kLoginUserServerOnly = 0x100;
constexpr uint32_t kLoginDone = 0x80;  // the heartbeat server accepted the ticket
constexpr uint32_t kLoginHeartbeatLost = 0;

// The log-in state of the server directory and the heartbeat log-in (the server directory
// implements it; the peer node's tests use a stand-in).
class NodeLogin {
 public:
  virtual ~NodeLogin() = default;
  virtual uint32_t GetLoginState() const = 0;
  virtual void SetLoginState(uint32_t state) = 0;
  // Exchanges the card with the heartbeat server again; true when it was accepted.
  virtual bool LoginHeartServer() = 0;
  // The two search addresses of the server directory.
  virtual void GetSearchUrls(std::string& searchUrl, std::string& md5SearchUrl) = 0;
};

#pragma once
// The user server stand-in: one request per connection in a length frame, one answer. "Login"
// finds the account by user id (or by e-mail address when no id is given) and answers with the
// account's card, signed and then scrambled with the account's password, so only the right
// password unscrambles it; an unknown user gets "Err". The password never travels.

#include <atomic>
#include <cstdint>
#include <string>

#include "devnet/account_book.h"
#include "devnet/tcp_stand_in.h"

class UserServer : public TcpStandIn {
 public:
  explicit UserServer(const AccountBook& accounts) : TcpStandIn("user-server"), accounts_(accounts) {}
  ~UserServer() override { Stop(); }

  // When set, requests are read but never answered (the client sees a time-out).
  void SetMute(bool mute) { mute_ = mute; }
  int LoginRequests() const { return logins_.load(); }

  // The answer to a "Login" text from a client at peerIp (host order); summary says what
  // happened, for the log.
  std::string AnswerLogin(const std::string& request, uint32_t peerIp, std::string& summary) const;

 protected:
  void Serve(NetSocket& client) override;

 private:
  const AccountBook& accounts_;
  std::atomic<bool> mute_{false};
  std::atomic<int> logins_{0};
};

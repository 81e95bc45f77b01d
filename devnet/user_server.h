#pragma once
// The user server stand-in: one request per connection in a length frame, one answer.
//
// "Login" finds the account by user id (or by e-mail address when no id is given) and answers
// with the account's card, signed and then scrambled with the account's password, so only the
// right password unscrambles it, with the key time for the next points upload, and with "Admin"
// 1 for an administrator; an unknown user gets "Err". The password never travels in a log-in.
// The card names the node's peer port, or no port when the node's own address ("MyIP") is not
// the one its connection came from (it sits behind a gateway).
//
// The account commands keep the state a real server keeps: FindUser, GetQuestion, GetPassword
// (with the right answer), UpdateQA, ChgPwd (with the right old password), ChgName, Register
// (a new id; the password arrives in its encoded form) and ChgAccount (points, with the check
// word scrambled with the account's key time). The commands that change an account need the
// log-in card of its owner. Every request is recorded in memory for tests; the log holds no
// password, card or answer.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "devnet/account_book.h"
#include "devnet/tcp_stand_in.h"
#include "platform/clock.h"

class UserServer : public TcpStandIn {
 public:
  UserServer(AccountBook& accounts, const platform::Clock& clock)
      : TcpStandIn("user-server"), accounts_(accounts), clock_(clock) {}
  ~UserServer() override { Stop(); }

  // When set, requests are read but never answered (the client sees a time-out).
  void SetMute(bool mute) { mute_ = mute; }
  int LoginRequests() const { return logins_.load(); }
  // Every request text received, oldest first.
  std::vector<std::string> Requests() const;

  // The answer to a "Login" text from a client at peerIp (host order); summary says what
  // happened, for the log.
  std::string AnswerLogin(const std::string& request, uint32_t peerIp, std::string& summary) const;
  // The answer to any other command.
  std::string AnswerAccountCommand(const std::string& cmd, const std::string& request, std::string& summary);

 protected:
  void Serve(NetSocket& client) override;

 private:
  std::string AnswerChgAccount(const std::string& request, std::string& summary);

  AccountBook& accounts_;
  const platform::Clock& clock_;
  std::atomic<bool> mute_{false};
  std::atomic<int> logins_{0};
  mutable std::mutex requestsLock_;
  std::vector<std::string> requests_;
  // One answer is worked out at a time, as connections are served side by side: a command that
  // checks an account and then changes it (a points upload and its check word) does so in one step.
  std::mutex answerLock_;
};

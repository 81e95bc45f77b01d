#pragma once
// Answers that belong to one people window: a user's information (for the chat's peer), the
// users a search found (the find-users dialog) and a peer's program version (the chat window).
// A window registers as a receiver and gets a request id; it sends that id with its requests
// (the SID of RequestUserInfo and FindUser, the window of the broadcast library's
// GetHisVersion), and the answers for that id reach the receiver on the UI thread for as long as
// the registration lives. An answer for an id whose registration ended is dropped.
//
// RegistryPeopleAnswers registers each window with the application's AnswerRegistry: the main
// frame's routes hand it the user information and the found users by the id, and the broadcast
// library sends a peer's version straight to the id, a window handle of the registry.

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/core/reply_records.h"
#include "ui/link/answer_registry.h"
#include "ui/link/broadcast_binding.h"

class PeopleAnswerReceiver {
 public:
  virtual ~PeopleAnswerReceiver() = default;
  // "RequestUserInfo" answered for this id.
  virtual void OnUserInfo(const std::vector<UserInfoItem>&) {}
  // A peer's "MYVERSION" answer to this id's version question.
  virtual void OnPeerVersion(const BrocastPeerInfo&) {}
  // The users of a "FindUser" or "FindUsers" answer, in answer order.
  virtual void OnFoundUsers(const std::vector<UserInfoItem>&) {}
};

class PeopleAnswers {
 public:
  class Registration {
   public:
    virtual ~Registration() = default;
    // The request id; 0 when none could be made (nothing then reaches the receiver).
    virtual uint32_t Id() const = 0;
  };

  virtual ~PeopleAnswers() = default;
  // The receiver must outlive the registration.
  [[nodiscard]] virtual std::unique_ptr<Registration> Register(PeopleAnswerReceiver& receiver) = 0;
};

class RegistryPeopleAnswers : public PeopleAnswers {
 public:
  // The registry outlives this object; a registration may outlive both.
  explicit RegistryPeopleAnswers(AnswerRegistry& registry) : registry_(registry) {}

  std::unique_ptr<Registration> Register(PeopleAnswerReceiver& receiver) override;

 private:
  AnswerRegistry& registry_;
};

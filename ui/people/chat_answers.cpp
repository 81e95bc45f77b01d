#include "ui/people/chat_answers.h"

namespace {

// The registry's ticket for one people window; the registry's answers go on to the window.
class TicketRegistration : public PeopleAnswers::Registration, private AnswerReceiver {
 public:
  TicketRegistration(AnswerRegistry& registry, PeopleAnswerReceiver& receiver)
      : receiver_(receiver), ticket_(registry.Register(*this)) {}

  uint32_t Id() const override { return ticket_.Id(); }

 private:
  void OnUserInfo(const std::vector<UserInfoItem>& users) override { receiver_.OnUserInfo(users); }
  void OnFoundUsers(const std::vector<UserInfoItem>& users) override { receiver_.OnFoundUsers(users); }
  void OnPeerVersion(const BrocastPeerInfo& peer) override { receiver_.OnPeerVersion(peer); }

  PeopleAnswerReceiver& receiver_;
  AnswerRegistry::Ticket ticket_;  // last: the registration ends before the rest goes
};

}  // namespace

std::unique_ptr<PeopleAnswers::Registration> RegistryPeopleAnswers::Register(PeopleAnswerReceiver& receiver) {
  return std::make_unique<TicketRegistration>(registry_, receiver);
}

#include "ui/people/chat_answers.h"

#include "ui/core/reply_parsers.h"
#include "ui/link/message_payloads.h"
#include "ui/skin/message_window.h"

namespace {

// A window handle whose registered answers go to the receiver; the handle goes with it.
class WindowRegistration : public PeopleAnswers::Registration, private MessageWindow {
 public:
  WindowRegistration(UiThreadDelivery& delivery, const UiMessageTable& messages, const ClosingFlag& closing,
                     PeopleAnswerReceiver& receiver)
      : MessageWindow(delivery, closing) {
    OnMessage(messages[UiMessage::OnGetUserInfo], [&receiver](platform::WPARAM, platform::LPARAM lParam) {
      receiver.OnUserInfo(UserInfoListOf(lParam));
      return platform::LRESULT{0};
    });
    OnMessage(messages[UiMessage::OnOtherUserMsg], [&receiver](platform::WPARAM, platform::LPARAM lParam) {
      receiver.OnPeerVersion(ParsePeerVersion(ReplyTextOf(lParam)));
      return platform::LRESULT{0};
    });
    OnMessage(messages[UiMessage::FindUser], [&receiver](platform::WPARAM, platform::LPARAM lParam) {
      receiver.OnFoundUsers(ParseUserList(ReplyTextOf(lParam)));
      return platform::LRESULT{0};
    });
    OnMessage(messages[UiMessage::FindUsers], [&receiver](platform::WPARAM, platform::LPARAM lParam) {
      receiver.OnFoundUsers(ParseUserInfoList(ReplyTextOf(lParam)));
      return platform::LRESULT{0};
    });
  }

  uint32_t Id() const override { return GetMessageHandle(); }
};

}  // namespace

std::unique_ptr<PeopleAnswers::Registration> WindowMessageAnswers::Register(PeopleAnswerReceiver& receiver) {
  return std::make_unique<WindowRegistration>(delivery_, messages_, closing_, receiver);
}

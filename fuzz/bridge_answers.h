#pragma once
// The bridge's readers of the service's answers: an answer frame's text (up to its first zero
// byte) dispatched to the windows of the calling thread as the read thread dispatches it, each
// window message's wParam and lParam read as the desktop program reads them, and the record
// readers run on the text directly. For the fuzz target and the test that replays its seeds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/bridge_messages.h"
#include "bridge/reply_dispatcher.h"
#include "bridge/reply_records.h"
#include "fuzz/fuzz_check.h"
#include "platform/window_messages.h"

// The windows of the calling thread that take the bridge's messages and read what they point to.
class BridgeAnswerWindows {
 public:
  BridgeAnswerWindows() {
    const auto read = [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
      return Read(message, wParam, lParam);
    };
    windows_.mainWindow = platform::CreateMessageReceiver(read);
    windows_.fileDigestWindow = platform::CreateMessageReceiver(read);
  }
  // The messages the answer made; each went to a window of this thread at once.
  size_t Deliver(const std::string& answer) {
    received_ = 0;
    ReplyDispatcher(ids_, windows_).Deliver(answer);
    return received_;
  }

 private:
  bool Is(platform::UINT message, BridgeMessage kind) const { return message == ids_[kind]; }

  platform::LRESULT Read(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
    ++received_;
    if (wParam != 0) seen_ += *reinterpret_cast<const uint32_t*>(wParam);
    FuzzCheck(lParam != 0 || Is(message, BridgeMessage::SockError), "every answer message points to its payload");
    if (Is(message, BridgeMessage::UpdateQA) || Is(message, BridgeMessage::ChgPwd) ||
        Is(message, BridgeMessage::ChgName) || Is(message, BridgeMessage::SetRoot) ||
        Is(message, BridgeMessage::AddSharePath)) {
      seen_ += *reinterpret_cast<const bool*>(lParam) ? 1 : 0;
    } else if (Is(message, BridgeMessage::ChangeAccount)) {
      const auto* reply = reinterpret_cast<const AccountReply*>(lParam);
      seen_ += reply->requestId + reply->lastTime + reply->account;
    } else if (Is(message, BridgeMessage::Register)) {
      const auto* reply = reinterpret_cast<const RegisterReply*>(lParam);
      seen_ += reply->errorText.size() + reply->uid;
    } else if (Is(message, BridgeMessage::Login)) {
      const auto* reply = reinterpret_cast<const LoginReply*>(lParam);
      seen_ += reply->errorText.size() + reply->cardTimeoutSecond + reply->lastAccountTime;
    } else if (Is(message, BridgeMessage::StateList)) {
      for (const StateChangeItem& item : *reinterpret_cast<const StateChangeList*>(lParam)) {
        seen_ += item.id + static_cast<uint32_t>(item.oldState + item.newState);
      }
    } else {
      // Every other message points to a text: the answer, a result text, or the fixed error text.
      const std::string& text = *reinterpret_cast<const std::string*>(lParam);
      seen_ += text.size() + (text.empty() ? 0 : static_cast<uint8_t>(text.back()));
    }
    return 0;
  }

  BridgeMessageIds ids_;
  BridgeWindows windows_;
  size_t received_ = 0;
  uint64_t seen_ = 0;  // what was read, so that nothing is optimised away
};

// How many window messages the answer made.
inline size_t FeedBridgeAnswer(const uint8_t* data, size_t size) {
  std::string answer(reinterpret_cast<const char*>(data), size);
  answer.resize(std::min(answer.size(), answer.find('\0')));

  // The records on their own.
  PasswordResult(answer);
  QuestionResult(answer);
  RemovedPathResult(answer);
  NoErrorFlag(answer);
  SuccessFlag(answer);
  ParseAccountReply(answer);
  const RegisterReply registered = ParseRegisterReply(answer);
  FuzzCheck(registered.errorText.empty() || registered.uid == 0, "a refused registration has no user id");
  ParseLoginReply(answer);
  ParseStateList(answer);

  // Kept for the life of the process: the receivers outlive every caller.
  static BridgeAnswerWindows& windows = *new BridgeAnswerWindows;
  const size_t messages = windows.Deliver(answer);
  FuzzCheck(messages <= 1, "one message at most per answer");
  return messages;
}

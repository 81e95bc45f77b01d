/*
 * Turns a message whose parameters point into its sender's memory into a copy that can wait in a
 * queue. CopyFrameMessage finds the number in the message table and reads the SID and payload in
 * the form given there; Copy then places both in one shared block that the new parameters point
 * into. State answers also get a key, and MergeFrameMessages builds one replacement out of two
 * such copies.
 */
#include "ui/link/message_copies.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/answer_coalescing.h"
#include "ui/core/reply_records.h"
#include "ui/link/message_payloads.h"

namespace {

// A copy that holds the SID and a payload of type T together.
template <typename T>
struct Held {
  uint32_t sid = 0;
  T payload;
};

// The parameters point into the shared block, so they hold only while keep or another owner of it
// exists. Moving the shared pointer into keep leaves the block where it is, so the addresses taken
// before stay right.
template <typename T>
CopiedMessage Copy(platform::UINT message, bool withSid, uint32_t sid, T payload, size_t bytes, std::string key = {}) {
  auto held = std::make_shared<Held<T>>(Held<T>{sid, std::move(payload)});
  CopiedMessage copy;
  copy.message = message;
  copy.wParam = withSid ? SidParam(held->sid) : 0;
  copy.lParam = PayloadParam(&held->payload);
  copy.bytes = bytes;
  copy.key = std::move(key);
  copy.keep = std::move(held);
  return copy;
}

// The messages whose answers describe a state, which coalesce.
bool IsStateAnswer(UiMessage message) {
  switch (message) {
    case UiMessage::GetDownloadState:
    case UiMessage::GetFtpStatus:
    case UiMessage::GetQueueStatus:
    case UiMessage::GetSelfStatus:
    case UiMessage::TaskOver:
      return true;
    default:
      return false;
  }
}

// A nominal weight, not a measured size: a text of 100 bytes counts as 356.
constexpr size_t kRecordBytes = 256;

}  // namespace

std::optional<CopiedMessage> CopyFrameMessage(const UiMessageTable& messages, platform::UINT message,
                                              platform::WPARAM wParam, platform::LPARAM lParam) {
  const std::optional<UiMessage> known = messages.Find(message);
  if (!known) return std::nullopt;
  const UiMessageInfo& info = GetUiMessageInfo(*known);
  const uint32_t sid = info.sid ? SidOf(wParam) : 0;
  switch (info.payload) {
    case PayloadForm::None: {
      CopiedMessage copy;
      copy.message = message;
      copy.bytes = kRecordBytes;
      return copy;
    }
    case PayloadForm::ReplyText: {
      std::string text = ReplyTextOf(lParam);
      // The key and the size must be taken before the text is moved into the copy.
      std::string key = IsStateAnswer(*known) ? AnswerCoalescingKey(text) : std::string();
      const size_t bytes = text.size() + kRecordBytes;
      return Copy(message, info.sid, sid, std::move(text), bytes, std::move(key));
    }
    case PayloadForm::Flag:
      // Stored as a single unsigned char because FlagOf reads exactly that type back.
      return Copy(message, info.sid, sid, static_cast<unsigned char>(FlagOf(lParam) ? 1 : 0), kRecordBytes);
    case PayloadForm::Record:
      if (*known == UiMessage::Login) return Copy(message, info.sid, sid, LoginReplyOf(lParam), kRecordBytes);
      if (*known == UiMessage::Register) return Copy(message, info.sid, sid, RegisterReplyOf(lParam), kRecordBytes);
      if (*known == UiMessage::OnGetUserInfo) {
        const std::vector<UserInfoItem>& users = UserInfoListOf(lParam);
        // The list is copied whole, as Copy takes its payload by value; three users count as 1024
        // bytes.
        return Copy(message, info.sid, sid, users, users.size() * kRecordBytes + kRecordBytes);
      }
      return std::nullopt;
  }
  return std::nullopt;
}

void MergeFrameMessages(CopiedMessage& older, CopiedMessage&& newer) {
  // This refers into the block that older keeps alive, so the merged text must be finished before
  // older is overwritten.
  const std::string& olderText = ReplyTextOf(older.lParam);
  std::string merged = CoalesceAnswers(olderText, ReplyTextOf(newer.lParam));
  const size_t bytes = merged.size() + kRecordBytes;
  older = Copy(newer.message, false, 0, std::move(merged), bytes, std::move(newer.key));
}

MessageCopier FrameMessageCopier(const UiMessageTable& messages) {
  return [&messages](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
    return CopyFrameMessage(messages, message, wParam, lParam);
  };
}

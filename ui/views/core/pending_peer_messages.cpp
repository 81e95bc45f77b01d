/*
 * Holds waiting messages in lists by sender and starts the tray's blinking for them. Queue appends
 * to a sender's list, and Take removes the front run of the first sender's list. A sender whose
 * list runs empty is erased from the map, which NextKind relies on when it reads the front message
 * without a test.
 */
#include "ui/views/core/pending_peer_messages.h"

#include "common/tagged_text.h"
#include "ui/core/number_text.h"
#include "ui/core/reply_parsers.h"

using namespace uixml;

namespace {

// The tray's animations of a waiting chat and of a waiting notice.
constexpr int kMessageBlink = 1;
constexpr int kFriendBlink = 2;

int BlinkFor(int kind) { return kind == PendingPeerMessages::kChat ? kMessageBlink : kFriendBlink; }

}  // namespace

UserId PendingPeerMessages::SenderOf(const std::string& text, int kind) {
  if (kind == kChat) return UserId{StringToULong(XmlGetValue(text, "UID"))};
  if (kind != kFriendNotice || text.empty()) return UserId();
  // The search starts after the leading character: in "[123]..." the bracket is at 4, and the
  // three characters from 1 give 123.
  const size_t close = text.find(']', 1);
  return close == std::string::npos ? UserId() : UserId{StringToULong(text.substr(1, close - 1))};
}

bool PendingPeerMessages::Queue(const std::string& text, int kind, PendingMessageTray& tray) {
  // Only chats are tested; a notice without a readable id is kept under the empty user id.
  if (kind == kChat && (XmlGetValue(text, "UID").empty() || ParseChatMessage(text).content.empty())) return false;
  bySender_[SenderOf(text, kind)].push_back({kind, text});
  if (!tray.IsTrayBlinking(kMessageBlink) && !tray.IsTrayBlinking(kFriendBlink)) tray.StartTrayBlink(BlinkFor(kind));
  return true;
}

std::vector<PendingPeerMessage> PendingPeerMessages::Take(PendingMessageTray& tray, bool loggedIn) {
  std::vector<PendingPeerMessage> taken;
  if (!bySender_.empty()) {
    // The plain look is set first because messages of the other kind may remain: of chat, chat,
    // notice the two chats are taken and the tray then blinks for the notice.
    if (bySender_.size() == 1) tray.SetTrayOnline(loggedIn);
    auto first = bySender_.begin();
    std::vector<PendingPeerMessage>& messages = first->second;
    const int kind = messages.front().kind;
    size_t run = 0;
    while (run < messages.size() && messages[run].kind == kind) ++run;
    taken.assign(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(run));
    messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(run));
    if (messages.empty()) bySender_.erase(first);
  }
  if (const int next = NextKind(); next >= 0) tray.StartTrayBlink(BlinkFor(next));
  return taken;
}

size_t PendingPeerMessages::Count() const {
  size_t count = 0;
  for (const auto& [sender, messages] : bySender_) count += messages.size();
  return count;
}

void PendingPeerMessages::BlinkForNext(PendingMessageTray& tray) const {
  if (const int next = NextKind(); next >= 0) tray.StartTrayBlink(BlinkFor(next));
}

int PendingPeerMessages::NextKind() const { return bySender_.empty() ? -1 : bySender_.begin()->second.front().kind; }

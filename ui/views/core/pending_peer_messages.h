#pragma once
// The messages that arrive while no chat window is open for their sender: chat messages (kind 0)
// and notices that someone added the user as a friend (kind 1), kept per sender, lowest user id
// first, until the user opens them with a double click on the tray icon. While any waits the tray
// blinks for the kind of the message that would be opened next. The friends page owns one.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/user_id.h"

struct PendingPeerMessage {
  int kind = 0;      // 0 chat, 1 added-as-friend notice
  std::string text;  // the chat message as relayed, or the notice text ("[<id>]...")
  bool operator==(const PendingPeerMessage&) const = default;
};

// What the queue asks of the tray: its blinking (1 a chat waits, 2 a notice waits) and the plain
// online or logging-in look.
class PendingMessageTray {
 public:
  virtual ~PendingMessageTray() = default;
  virtual bool IsTrayBlinking(int kind) const = 0;
  virtual void StartTrayBlink(int kind) = 0;
  virtual void SetTrayOnline(bool online) = 0;
};

class PendingPeerMessages {
 public:
  static constexpr int kChat = 0;
  static constexpr int kFriendNotice = 1;

  // The sender of a message of that kind: a chat's "UID", a notice's id between the leading
  // character and the first "]"; 0 when there is none.
  static UserId SenderOf(const std::string& text, int kind);

  // Keeps the message under its sender and, unless the tray blinks for a waiting message already,
  // makes it blink for this kind. A chat message without "UID" or content is dropped (false).
  bool Queue(const std::string& text, int kind, PendingMessageTray& tray);
  // The lowest sender's leading run of messages of the kind of his first one, taken off the
  // queue; the tray blinks for what waits next, or shows the plain look (loggedIn) once the last
  // sender was taken. Empty when nothing waits.
  std::vector<PendingPeerMessage> Take(PendingMessageTray& tray, bool loggedIn);

  bool Empty() const { return bySender_.empty(); }
  size_t Count() const;
  // The kind of the message that would be taken next; -1 when nothing waits.
  int NextKind() const;
  // The sender of the messages that would be taken next; 0 when nothing waits.
  UserId NextSender() const { return bySender_.empty() ? UserId() : bySender_.begin()->first; }
  // Makes the tray blink for the message that would be taken next, when one waits (again after
  // it could not be opened).
  void BlinkForNext(PendingMessageTray& tray) const;

 private:
  std::map<UserId, std::vector<PendingPeerMessage>> bySender_;
};

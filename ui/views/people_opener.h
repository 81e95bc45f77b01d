#pragma once
// The people part's windows as the rest of the program opens them: a chat window (at most one
// per peer; the friends page records the open ones by peer number), the pop-up of a notice that
// someone added the user as a friend, and the find-users dialog. The people part implements
// PeopleOpener (PeopleWindowOpener).

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/core/chat_session.h"

class FriendsPage;
class wxWindow;
struct ViewContext;

// An open chat with one peer.
class ChatWindow {
 public:
  virtual ~ChatWindow() = default;
  virtual wxWindow* GetChatWindow() = 0;
  // One chat message as relayed ("UID", then "MSG" with "Cnt" and "Tm").
  virtual void OnIncomingMessage(const std::string& message) = 0;
  // Messages that waited while no window was open, in order.
  virtual void ShowPendingMessages(const std::vector<std::string>& messages) = 0;
  // Shown and raised in front of the other windows.
  virtual void BringForward() = 0;
};

class PeopleOpener {
 public:
  virtual ~PeopleOpener() = default;
  // A new chat window with the peer, shown; null when none could be made. The caller records it
  // with the friends page (OpenOrRaiseChat does both).
  virtual ChatWindow* OpenChat(const ViewContext& context, const ChatPeer& peer) = 0;
  // The modeless pop-up of a notice that someone added the user as a friend.
  virtual void ShowFriendNotice(const ViewContext& context, const std::string& caption, const std::string& notice) = 0;
  // The find-users dialog, modal over parent (null for none).
  virtual void RunFindUsers(const ViewContext& context, wxWindow* parent) = 0;
  // The peer into the friend file's default group as "新添好友", then the service told; false
  // when that did not happen.
  virtual bool AddFriend(UserId uid) = 0;
};

// The peer's chat window recorded by the friends page brought forward, else a new one opened
// through the context's opener and recorded; null when none could be opened.
ChatWindow* OpenOrRaiseChat(const ViewContext& context, FriendsPage& friends, const ChatPeer& peer);

// The chat with a peer known only by number, from a page outside the friends page: the open one
// brought forward, else a new one kept with the friends page (where the frame has none, a new one).
ChatWindow* OpenChatWithPeer(const ViewContext& context, UserId uid);

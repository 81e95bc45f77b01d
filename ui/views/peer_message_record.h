#pragma once
// What the friends page keeps for the chat windows: the open chat window of each peer (held
// weakly, so a window that closed is not found) and the messages that wait because no window
// was open for their sender, with the tray blinking while any waits. The friends page owns one
// and answers the FriendsPage calls of chats and waiting messages with it.
//
// Chats from others open at most kMaxOpenChatWindows windows: while that many are open, the
// chats of a sender without a window of his own stay waiting (the tray blinks for them) and are
// not handed out; once a chat window is destroyed, the tray is made to blink for them again
// (which, without a tray, opens the next at once). So senders without number cannot make the program
// hold windows without number.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/weakref.h>
#include <wx/window.h>

#include "common/user_id.h"
#include "ui/views/core/pending_peer_messages.h"
#include "ui/core/vorn_app_state.h"
#include "ui/views/main_frame_host.h"

class PeerMessageRecord : private PendingMessageTray {
 public:
  static constexpr size_t kMaxOpenChatWindows = 30;

  // frame: the tray; app: whether the user is logged in (the tray's plain look).
  PeerMessageRecord(MainFrameHost& frame, const VornAppState& app) : frame_(frame), app_(app) {}
  ~PeerMessageRecord() override;
  PeerMessageRecord(const PeerMessageRecord&) = delete;
  PeerMessageRecord& operator=(const PeerMessageRecord&) = delete;

  wxWindow* FindChatWindow(UserId peer) const;
  // Hands the message to the peer's open chat window; false when none is open.
  bool DeliverChatMessage(UserId peer, const std::string& message);
  void AddChatWindow(UserId peer, wxWindow* chat);
  void RemoveChatWindow(UserId peer);
  // The chat windows open now.
  size_t OpenChatWindows() const;

  void OnPeerMessage(const std::string& text, int kind);
  // The next sender's waiting messages; none when nothing waits, or when they are chats of a
  // sender without a window while kMaxOpenChatWindows chat windows are open.
  std::vector<PendingPeerMessage> PopPendingMessages();
  const PendingPeerMessages& Pending() const { return pending_; }

 private:
  // A recorded chat window is being destroyed.
  void OnChatWindowGone(UserId peer, wxWindow* chat);
  bool IsTrayBlinking(int kind) const override { return frame_.IsTrayBlinking(kind); }
  void StartTrayBlink(int kind) override { frame_.StartTrayBlink(kind); }
  void SetTrayOnline(bool online) override { frame_.SetTrayOnline(online); }

  MainFrameHost& frame_;
  const VornAppState& app_;
  std::map<UserId, wxWeakRef<wxWindow>> chats_;
  PendingPeerMessages pending_;
  // False once the record is gone: what its chat windows' destroy handlers look at.
  const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

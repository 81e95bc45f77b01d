/*
 * Keeps track of which peer has a chat window and which messages wait for one. New messages are
 * queued with the tray blinking, and PopPendingMessages hands them out unless the window limit
 * holds them back. The destruction of a chat window starts the blinking again, which lets held
 * chats move on.
 */
#include "ui/views/peer_message_record.h"

#include "common/log.h"
#include "ui/views/people_opener.h"

wxWindow* PeerMessageRecord::FindChatWindow(UserId peer) const {
  const auto found = chats_.find(peer);
  return found == chats_.end() ? nullptr : found->second.get();
}

bool PeerMessageRecord::DeliverChatMessage(UserId peer, const std::string& message) {
  auto* chat = dynamic_cast<ChatWindow*>(FindChatWindow(peer));
  if (!chat) return false;
  chat->OnIncomingMessage(message);
  return true;
}

// Set before the members go, so a destroy handler that can still lock the flag reads false.
PeerMessageRecord::~PeerMessageRecord() { *alive_ = false; }

void PeerMessageRecord::AddChatWindow(UserId peer, wxWindow* chat) {
  chats_[peer] = chat;
  if (!chat) return;
  // A chat window may outlive the record (the program's close): the handler looks first.
  chat->Bind(wxEVT_DESTROY, [this, peer, chat, alive = std::weak_ptr<bool>(alive_)](wxWindowDestroyEvent& event) {
    event.Skip();
    const std::shared_ptr<bool> live = alive.lock();
    // Destroy events of child controls also travel up to the chat window, hence the comparison of
    // the event's object.
    if (event.GetEventObject() == chat && live && *live) OnChatWindowGone(peer, chat);
  });
}

void PeerMessageRecord::RemoveChatWindow(UserId peer) { chats_.erase(peer); }

void PeerMessageRecord::OnChatWindowGone(UserId peer, wxWindow* chat) {
  const auto found = chats_.find(peer);
  // The peer may have a newer window recorded by now; that entry must stay.
  if (found != chats_.end() && found->second.get() == chat) chats_.erase(found);
  // A chat that waited for a free window has one now.
  if (pending_.NextKind() == PendingPeerMessages::kChat) pending_.BlinkForNext(*this);
}

size_t PeerMessageRecord::OpenChatWindows() const {
  size_t open = 0;
  // Windows already closing do not count: of 30 recorded with one being deleted, 29 are open and a
  // new sender fits.
  for (const auto& [peer, chat] : chats_) open += chat && !chat->IsBeingDeleted() ? 1 : 0;
  return open;
}

void PeerMessageRecord::OnPeerMessage(const std::string& text, int kind) {
  if (!pending_.Queue(text, kind, *this)) return;
  LogDebug("Vorn: message of kind %d waits (%zu waiting)\n", kind, pending_.Count());
}

std::vector<PendingPeerMessage> PeerMessageRecord::PopPendingMessages() {
  // The queue is left untouched here, so a later call finds the same messages.
  if (pending_.NextKind() == PendingPeerMessages::kChat && OpenChatWindows() >= kMaxOpenChatWindows &&
      !FindChatWindow(pending_.NextSender())) {
    LogDebug("Vorn: %zu chat windows are open, the chats of %u wait\n", OpenChatWindows(),
             pending_.NextSender().value());
    return {};
  }
  return pending_.Take(*this, app_.loggedIn);
}

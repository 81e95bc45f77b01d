#include "ui/views/peer_message_record.h"

#include "common/log.h"
#include "ui/views/people_opener.h"

wxWindow* PeerMessageRecord::FindChatWindow(uint32_t peer) const {
  const auto found = chats_.find(peer);
  return found == chats_.end() ? nullptr : found->second.get();
}

bool PeerMessageRecord::DeliverChatMessage(uint32_t peer, const std::string& message) {
  auto* chat = dynamic_cast<ChatWindow*>(FindChatWindow(peer));
  if (!chat) return false;
  chat->OnIncomingMessage(message);
  return true;
}

void PeerMessageRecord::AddChatWindow(uint32_t peer, wxWindow* chat) { chats_[peer] = chat; }

void PeerMessageRecord::RemoveChatWindow(uint32_t peer) { chats_.erase(peer); }

void PeerMessageRecord::OnPeerMessage(const std::string& text, int kind) {
  if (!pending_.Queue(text, kind, *this)) return;
  LogDebug("Vorn: message of kind %d waits (%zu waiting)\n", kind, pending_.Count());
}

std::vector<PendingPeerMessage> PeerMessageRecord::PopPendingMessages() { return pending_.Take(*this, app_.loggedIn); }

/*
 * Opens chats while keeping to one window per peer: the friends page is searched first, and a new
 * window is recorded there at once so that the next search finds it.
 */
#include "ui/views/people_opener.h"

#include <wx/window.h>

#include "ui/views/left_pages.h"
#include "ui/views/pane_links.h"
#include "ui/views/view_context.h"

ChatWindow* OpenOrRaiseChat(const ViewContext& context, FriendsPage& friends, const ChatPeer& peer) {
  if (auto* open = dynamic_cast<ChatWindow*>(friends.FindChatWindow(peer.uid))) {
    open->BringForward();
    return open;
  }
  ChatWindow* chat = context.people.OpenChat(context, peer);
  if (chat) friends.AddChatWindow(peer.uid, chat->GetChatWindow());
  return chat;
}

ChatWindow* OpenChatWithPeer(const ViewContext& context, UserId uid) {
  ChatPeer peer;
  peer.uid = uid;
  // The peer is known by number alone, so the chat starts with the all-zero address.
  peer.address = "0.0.0.0";
  if (FriendsPage* friends = context.panes.Friends()) return OpenOrRaiseChat(context, *friends, peer);
  return context.people.OpenChat(context, peer);
}

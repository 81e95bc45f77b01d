#include "ui/app/frame_waiting_messages.h"

#include <vector>

#include "common/gbk_text.h"
#include "common/log.h"
#include "ui/core/reply_parsers.h"
#include "ui/views/left_view.h"
#include "ui/views/people_opener.h"
#include "ui/views/view_context.h"

const std::string& FriendNoticeCaption() {
  static const std::string caption = GBK("有人加你为好友啦！");
  return caption;
}

bool OpenWaitingMessages(const ViewContext& context, CLeftView& left) {
  FriendsPage* friends = left.GetFriendsPage();
  if (!friends) return false;
  const std::vector<PendingPeerMessage> waiting = left.TakePendingMessages();
  if (waiting.empty()) return false;
  LogDebug("Vorn: %zu waiting messages of kind %d opened\n", waiting.size(), waiting.front().kind);
  if (waiting.front().kind != PendingPeerMessages::kChat) {
    context.people.ShowFriendNotice(context, FriendNoticeCaption(), waiting.front().text);
    return true;
  }
  std::vector<std::string> texts;
  for (const PendingPeerMessage& message : waiting) texts.push_back(message.text);
  // The sender as the first message names him; his name and address come with his information.
  ChatPeer peer;
  peer.uid = ParseChatMessage(texts.front()).uid;
  peer.address = "0.0.0.0";
  if (ChatWindow* chat = OpenOrRaiseChat(context, *friends, peer)) chat->ShowPendingMessages(texts);
  return true;
}

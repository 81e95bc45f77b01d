/*
 * Orders the work of a friend change: the store records it on file first, then the node sends its
 * notices, and the change log is queued last. A failed record ends the operation before anything
 * is sent, and the reads go straight to the store.
 */
#include "service/command/friend_list.h"

#include "common/gbk_text.h"
#include "common/text_numbers.h"
#include "service/command/friend_store.h"
#include "service/foundation/config_store.h"

FriendList::FriendList(FriendStore& store, FriendNode& node, ConfigStore& config)
    : store_(store), node_(node), config_(config) {}

bool FriendList::Add(uint32_t uid, const std::string&, const std::string&) {
  // The account's copy holds the new friend before the contact list is built from it.
  if (!store_.RecordAdded(uid)) return false;
  node_.ResendContactList();
  // With own id 42 the text starts with "[000042] ".
  node_.SendAddFriendNotice(
      uid, "[" + UIntToPaddedString(node_.MyUid()) + "] " + config_.GetString("NickName") + GBK(" 把您加为好友!"));
  store_.UploadFriendsLog();
  return true;
}

bool FriendList::Delete(uint32_t uid) {
  if (!store_.RecordDeleted(uid)) return false;
  node_.ResendContactList();
  store_.UploadFriendsLog();
  return true;
}

bool FriendList::Regroup() {
  size_t changed = 0;
  if (!store_.RecordRegrouped(&changed)) return false;
  // A friend merely moved between groups does not count as changed, so a pure regrouping sends
  // nothing.
  if (changed > 0) {
    node_.ResendContactList();
    store_.UploadFriendsLog();
  }
  return true;
}

std::string FriendList::GetDescription(uint32_t uid) { return store_.GetDescription(uid); }

std::string FriendList::GetFriendsOfFriend(uint32_t uid) { return store_.GetFriendsOfFriend(uid); }

std::string FriendList::GetName(uint32_t uid) { return store_.GetName(uid); }

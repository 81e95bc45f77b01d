#include "ui/people/people_link.h"

bool PeopleLink::AddFriend(uint32_t uid, const std::string& nameInFile, const std::string& nameSent) {
  if (!file_.AddFriendToDefaultGroup(uid, nameInFile)) return false;
  bridge_.BridgeAddFriend(uid, uid, nameSent);
  return true;
}

bool PeopleLink::RemoveFriend(uint32_t uid) {
  if (!file_.RemoveFriend(uid)) return false;
  bridge_.BridgeDelFriend(uid, uid);
  return true;
}

bool PeopleLink::Synced(bool changed) {
  if (changed) bridge_.BridgeSyncFriends();
  return changed;
}

bool PeopleLink::AddGroup(const std::string& name) { return Synced(file_.AddFriendGroup(name)); }

bool PeopleLink::DeleteGroup(const std::string& name, bool force) {
  return Synced(file_.DeleteFriendGroup(name, force));
}

bool PeopleLink::RenameGroup(const std::string& oldName, const std::string& newName) {
  return Synced(file_.RenameFriendGroup(oldName, newName));
}

bool PeopleLink::MoveFriend(uint32_t uid, const std::string& group) {
  return Synced(file_.MoveFriendToGroup(uid, group));
}

bool PeopleLink::Chat(uint32_t uid, const std::string& text) { return bridge_.BridgeChat(uid, text); }

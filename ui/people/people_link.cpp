/*
 * Pairs edits of the friend file with the bridge command that reports them, and returns the file's
 * answer. Adding and removing a friend send commands of their own, the group edits and moves share
 * Synced, and Chat leaves the file alone.
 */
#include "ui/people/people_link.h"

bool PeopleLink::AddFriend(UserId uid, const std::string& nameInFile, const std::string& nameSent) {
  if (!file_.AddFriendToDefaultGroup(uid, nameInFile)) return false;
  // The answer comes by the friend's id as its request id.
  bridge_.BridgeAddFriend(uid.value(), uid, nameSent);
  // Tells that the file took the friend; the bridge's result does not enter into it.
  return true;
}

bool PeopleLink::RemoveFriend(UserId uid) {
  if (!file_.RemoveFriend(uid)) return false;
  bridge_.BridgeDelFriend(uid.value(), uid);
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

bool PeopleLink::MoveFriend(UserId uid, const std::string& group) {
  return Synced(file_.MoveFriendToGroup(uid, group));
}

bool PeopleLink::Chat(UserId uid, const std::string& text) { return bridge_.BridgeChat(uid, text); }

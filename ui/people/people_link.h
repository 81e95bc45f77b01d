#pragma once
// What the people windows change and send. The friend file leads: each edit changes
// "Doc\Friends.txt" first and then tells the service, which takes the file over into the
// account's copy (ADDFRIEND and DELFRIEND for a friend added or removed, SYNCFRIENDS for a group
// added, renamed or deleted and a friend moved), so the service's next start gives the file back
// as it is. Chats go out one by one. A command goes only after the file took the change.

#include <cstdint>
#include <string>

#include "common/user_id.h"
#include "ui/core/friend_file.h"
#include "ui/people/chat_friend_adder.h"
#include "ui/link/bridge_binding.h"

class PeopleLink : public FriendAdder {
 public:
  // Both outlive the link.
  PeopleLink(FriendFile& file, BridgeBinding& bridge) : file_(file), bridge_(bridge) {}

  FriendFile& File() { return file_; }
  BridgeBinding& Bridge() { return bridge_; }

  // Into the default group under nameInFile, then ADDFRIEND with the id as its SID and nameSent
  // (the chat window's and the find-users dialog's way to add a friend too).
  bool AddFriend(UserId uid, const std::string& nameInFile, const std::string& nameSent) override;
  // Out of the file, then DELFRIEND with the id as its SID.
  bool RemoveFriend(UserId uid);
  // The group edits, each followed by SYNCFRIENDS when the file took it.
  bool AddGroup(const std::string& name);
  bool DeleteGroup(const std::string& name, bool force);
  bool RenameGroup(const std::string& oldName, const std::string& newName);
  bool MoveFriend(UserId uid, const std::string& group);
  // One chat text to the user; true when handed to the bridge.
  bool Chat(UserId uid, const std::string& text);

 private:
  bool Synced(bool changed);

  FriendFile& file_;
  BridgeBinding& bridge_;
};

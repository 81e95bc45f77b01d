#pragma once
// The friend operations behind the desktop program's friend commands ("ADDFRIEND", "DELFRIEND",
// "SYNCFRIENDS", "GETFRIENDDESC", "GETFRIENDFRIENDS", "GETFRIENDNAME"). The desktop program has already changed
// "Doc/Friends.txt" when it sends a change; the operations log the change, take the shared file
// over into the account's copy, send the heartbeat server the new contact list and tell a new
// friend, and have done all of it when they return. A command's "UID" text is checked with
// ParseUserId (user_id.h) before it reaches these.
//
// Threads: the command workers; the store serialises the files.

#include <cstdint>
#include <string>

#include "service/node/friend_node.h"

class ConfigStore;
class FriendStore;

class FriendList {
 public:
  FriendList(FriendStore& store, FriendNode& node, ConfigStore& config);
  FriendList(const FriendList&) = delete;
  FriendList& operator=(const FriendList&) = delete;

  // A friend was added: logs it, takes "Doc/Friends.txt" over, sends the contact list, tells the
  // friend "[<own id, six digits>] <NickName> 把您加为好友!" and queues the log's upload. The name
  // and the group are the desktop program's (already in "Doc/Friends.txt"). False, with nothing
  // done, for an id outside 1..30,000,000 or when the configured "UID" names no usable account.
  bool Add(uint32_t uid, const std::string& name, const std::string& group);
  // A friend was removed: false, with nothing done, when the account's list does not hold the id;
  // else removes it, logs it, sends the contact list, queues the upload and takes
  // "Doc/Friends.txt" over.
  bool Delete(uint32_t uid);
  // The groups of "Doc/Friends.txt" changed: the account's copy takes it over, so the service's
  // next start gives it back as it is now. Friends that left or came with the change are logged,
  // and then the contact list is sent again and the log's upload queued. False, nothing done,
  // without a usable account or when "Doc/Friends.txt" holds no friend list.
  bool Regroup();

  // The user's cached self-description ("" when none).
  std::string GetDescription(uint32_t uid);
  // The cached friends of the user ("" when none).
  std::string GetFriendsOfFriend(uint32_t uid);
  // The user's announced name, else the id padded with zeros to six digits.
  std::string GetName(uint32_t uid);

 private:
  FriendStore& store_;
  FriendNode& node_;
  ConfigStore& config_;
};

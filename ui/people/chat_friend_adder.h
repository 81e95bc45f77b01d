#pragma once
// How the chat window and the find-users dialog add a user as a friend: into the default group
// of the friend file first, then the service is told (ADDFRIEND). The friend file's owner
// implements it (PeopleLink).

#include <cstdint>
#include <string>

#include "common/user_id.h"

class FriendAdder {
 public:
  virtual ~FriendAdder() = default;
  // The user into the default group under nameInFile, then ADDFRIEND with the id as its SID and
  // nameSent. False when the file refused it (and said why) or the service could not be told.
  virtual bool AddFriend(UserId uid, const std::string& nameInFile, const std::string& nameSent) = 0;
};

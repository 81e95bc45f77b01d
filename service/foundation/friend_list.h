#pragma once
// The friend operations behind the friend commands (filled in with the friend store).

class FriendList {
 public:
  FriendList() = default;
  virtual ~FriendList() = default;
  FriendList(const FriendList&) = delete;
  FriendList& operator=(const FriendList&) = delete;
};

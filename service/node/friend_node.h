#pragma once
// What the friend operations (command layer) need of the peer node, which implements it.

#include <cstdint>
#include <string>

class FriendNode {
 public:
  virtual ~FriendNode() = default;
  // Forgets the contact list sent last and sends the heartbeat server one built again from the
  // account's friend file.
  virtual void ResendContactList() = 0;
  // Sends the user a peer message of kind "AddFriend" holding text, straight (not relayed).
  virtual void SendAddFriendNotice(uint32_t uid, const std::string& text) = 0;
  // This user's id, from the log-in card.
  virtual uint32_t MyUid() = 0;
};

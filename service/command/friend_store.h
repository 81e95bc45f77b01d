#pragma once
// The friend store: the user's friend files in the folder "Doc" of the program folder and the
// cached self-descriptions of other users in its folder "user".
//
//   Doc/Friends.txt            the desktop program's friend list (it edits it, then sends the
//                              command); shared: read and replaced under the advisory lock
//                              "Doc/Friends.txt.lock" (platform::FileLock), which the desktop
//                              program takes around its own read-change-write
//   Doc/<UID>-Friends.txt      the service's copy for the account (UserFriendsFile)
//   Doc/<UID>-ud-Friends.txt   the account's change log (FriendsChangeLog), uploaded as the
//                              friends log until the log server confirms it
//   user/<uid>.desc            a user's self-description as last received (UserDescriptionFile)
//   user/<uid>.friends         a user's friends as something outside put them (FriendsOfFriendFile)
//
// <UID> is the configured "UID", read at every operation. It names files, so it is used only when
// it is the plain decimal of a user id (1..30,000,000); with any other "UID" the per-user files are
// neither read nor written. A friend list is one "Friends" element holding one element per group
// ("*group*") holding one element per friend (tag: user id, value: name); line feeds are CR LF on
// disk. Every file is replaced atomically (temporary file, flush, rename); a file that cannot be
// read is never replaced by an empty one.
//
// Threads: command workers (friend commands), the peer node's workers (descriptions, the friend
// list for the contact list and for peers), the log uploader (confirmation) and start-up. One lock
// serialises every read-change-write of the store.
// Lock order: the store's lock, then the lock of "Doc/Friends.txt". The settings ("UID",
// "FriendsLog") are read before either is taken, so no configuration lock is taken inside them.

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/clock.h"
#include "platform/file_lock.h"

class ConfigStore;

// Where the change log is uploaded (the log uploader's friends log).
class FriendsLogQueue {
 public:
  virtual ~FriendsLogQueue() = default;
  virtual void QueueFriendsLog(const std::string& text) = 0;
};

class FriendStore {
 public:
  // The group every friend list holds and the one the first change log covers.
  static const std::string& DefaultGroupTag();

  FriendStore(ConfigStore& config, FriendsLogQueue& uploads, platform::Clock& clock);
  FriendStore(const FriendStore&) = delete;
  FriendStore& operator=(const FriendStore&) = delete;

  // Start-up, before the peer node starts: an existing per-user file is copied over
  // "Doc/Friends.txt"; otherwise the per-user file takes over the "Friends" of "Doc/Friends.txt"
  // (or becomes the empty list when there is none). A friend list found without a change log
  // gets a first log with an "adding" entry per friend of the default group. Then the log is
  // uploaded.
  void LoadFriends();

  // The groups of the per-user friend file ("" when it is missing or has no "Friends").
  std::string ReadFriends();
  // Replaces the per-user file with the "Friends" element holding groups.
  bool WriteFriends(const std::string& groups);
  // "Doc/Friends.txt" into the per-user file, and back. A source that cannot be read leaves the
  // target as it is (false).
  bool CopySharedToFriends();
  bool CopyFriendsToShared();

  std::string ReadFriendsLog();
  bool WriteFriendsLog(const std::string& text);
  bool AppendFriendsLog(const std::string& entry);
  // The log server confirmed an upload: the entries it carried leave the log, later ones stay.
  void ClearFriendsLog(const std::string& confirmedUpload);
  // Replaces the log with one "adding" entry (one time for all) per friend of the default group.
  bool LogAllFriendsAdded();
  // When "FriendsLog" is "y", queues the log's upload text (an empty log queues nothing).
  void UploadFriendsLog();

  // The file side of adding a friend (the desktop program has written it into
  // "Doc/Friends.txt"): an "adding" entry with the id padded to six digits, then the per-user
  // file takes over the shared one. False (nothing done) for an id outside 1..30,000,000 or
  // without a usable configured "UID".
  bool RecordAdded(uint32_t uid);
  // The file side of removing one: false, nothing changed, when the per-user list holds no
  // element of the id (plain decimal); else the element goes, a "deling" entry with the plain id
  // is logged and the per-user file takes over the shared one.
  bool RecordDeleted(uint32_t uid);
  // The file side of a change of groups (a group added, renamed or deleted, a friend moved): the
  // per-user file takes "Doc/Friends.txt" over when that holds a friend list; a friend that left
  // the list gets a "deling" entry (plain id), one that came an "adding" entry (padded id).
  // *changed: how many friends left or came. False, nothing changed, without a usable account
  // or when "Doc/Friends.txt" cannot be read or holds no friend list.
  bool RecordRegrouped(size_t* changed);

  // The user's cached description ("" when none), merged with what the user sent (only the known
  // elements, see friend_description.h), and the friends cache. Ids outside 1..30,000,000 have
  // none and store nothing.
  std::string GetDescription(uint32_t uid);
  void StoreDescription(uint32_t uid, const std::string& received);
  std::string GetFriendsOfFriend(uint32_t uid);
  // The "Name" of the description, else the id padded with zeros to six digits.
  std::string GetName(uint32_t uid);
  // Renames the friend's first element in the per-user file; false when there is none.
  bool SetName(uint32_t uid, const std::string& name);

  // "Doc/Friends.txt" in the program folder (GBK).
  static std::string SharedFilePath();

 private:
  struct Account {
    bool valid = false;
    std::string friends;  // Doc/<UID>-Friends.txt
    std::string log;      // Doc/<UID>-ud-Friends.txt
  };
  class Guard;

  Account CurrentAccount();
  // Runs f(account) for the configured account with the store's lock held, and the lock of
  // "Doc/Friends.txt" too when shared is set and the account is valid.
  template <typename F>
  auto WithAccount(bool shared, F&& f);
  int64_t Now();

  std::string ReadFriendsLocked(const Account& account);
  bool WriteFriendsLocked(const Account& account, const std::string& groups);
  std::string ReadLogLocked(const Account& account);
  bool WriteLogLocked(const Account& account, const std::string& text);
  bool AppendLogLocked(const Account& account, const std::string& entry);
  bool LogAllFriendsAddedLocked(const Account& account);
  bool SetNameLocked(const Account& account, uint32_t uid, const std::string& name);

  ConfigStore& config_;
  FriendsLogQueue& uploads_;
  platform::Clock& clock_;
  std::mutex lock_;
  platform::FileLock sharedLock_;  // held by a Guard that touches "Doc/Friends.txt"
};

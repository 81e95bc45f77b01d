#pragma once
// The friend file "Doc\Friends.txt" of the program folder: the user's friends in named groups.
// The desktop program edits it; the service keeps a copy per account, takes this file over after
// each friend command and writes its copy back over it at its start. So every caller changes the
// file here first and tells the service afterwards (people/people_link.h does both).
//
// The file is one "Friends" element holding the groups in file order; CR LF on disk:
//   <Friends><*我的好友*><10002>bob</10002>
//   </*我的好友*>
//   <*work*/>
//   </Friends>
// A group is "<*name*>" + its friends + "</*name*>" and a line end, "<*name*/>" when empty; a
// friend is "<uid>name</uid>" and a line end, "<uid/>" without a name. Every file holds the
// default group "我的好友", which is neither deleted nor renamed.
//
// Every operation is one read, change and atomic replace of the whole file under the lock the
// service takes on it ("Doc\Friends.txt.lock"), on the UI thread; nothing is kept between calls.
// A missing or empty file is first given the default list. A file that is there but cannot be
// read, that stays locked for kLockWaitMs, that holds no friend list, or that cannot be replaced
// is reported through FriendFileNotices and left as it is (the operation returns false).
// Names that come from other users are cleaned before they are stored (FriendNameForFile); group
// names that would break the file, and user ids outside 1..30,000,000, are refused.

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "platform/clock.h"

// The largest user id the service accepts.
inline constexpr uint32_t kLargestFriendId = 30000000;

struct FriendEntry {
  UserId uid;
  std::string name;  // GBK; "" for a nameless friend
  bool operator==(const FriendEntry&) const = default;
};

struct FriendGroup {
  std::string name;  // without the asterisks
  std::vector<FriendEntry> friends;
  bool operator==(const FriendGroup&) const = default;
};

struct BookmarkEntry {
  std::string title;  // what the tree shows
  std::string link;   // what it opens
  bool operator==(const BookmarkEntry&) const = default;
};

struct BookmarkGroup {
  std::string name;
  std::vector<BookmarkEntry> entries;
  bool operator==(const BookmarkGroup&) const = default;
};

// Where the friend file's boxes go: the duplicate friend and the file that cannot be used.
class FriendFileNotices {
 public:
  virtual ~FriendFileNotices() = default;
  // One box with an OK button (GBK texts).
  virtual void ShowFriendFileBox(const std::string& caption, const std::string& text) = 0;
};

// "我的好友" (GBK).
const std::string& DefaultFriendGroup();

// A name as a friend element may hold it: "<" and ">" become "＜" and "＞", line breaks and other
// control characters a blank; nothing else changes. Applied to every name an operation writes.
std::string FriendNameForFile(const std::string& name);
// Whether a group of that name can be stored: not empty, without "<", ">" or a control
// character.
bool IsStorableGroupName(const std::string& name);
// Whether the service takes the id (1..kLargestFriendId).
bool IsFriendId(UserId uid);

class FriendFile {
 public:
  // How long an operation waits for the service's lock before it gives up.
  static constexpr int64_t kLockWaitMs = 3000;

  // programDir: the program folder (GBK); the file is found there without regard to the case
  // of "Doc". The clock paces the wait for the lock.
  FriendFile(std::string programDir, FriendFileNotices& notices, platform::Clock& clock);

  // The file's path (GBK, "/"-separated).
  std::string Path() const;

  // The groups and their friends in file order; false (list empty) when the list holds no
  // group or the file cannot be used. A list of the older layout (friends without groups) is
  // converted: its friends go into the default group, and the file is written so.
  bool LoadFriendGroups(std::vector<FriendGroup>& groups);
  // Appends an empty group; false when it exists or the name cannot be stored.
  bool AddFriendGroup(const std::string& name);
  // Removes a group; one holding friends only with force (its friends go with it). False for
  // the default group and for a group that is not there.
  bool DeleteFriendGroup(const std::string& name, bool force);
  // The group moves to the end of the file under its new name, its friends in their order. False
  // when the old group is missing or is the default group, when the new name exists or cannot be
  // stored.
  bool RenameFriendGroup(const std::string& oldName, const std::string& newName);
  // Appends the friend to the group, which moves to the end of the file (and is made when
  // missing). A user id already in the file shows "添加失败，可能您已经添加了该好友,或者重名冲突"
  // (caption "添加结果") and returns false.
  bool AddFriendToGroup(UserId uid, const std::string& name, const std::string& group);
  bool AddFriendToDefaultGroup(UserId uid, const std::string& name);
  // Removes the friend from whatever group holds it; true also when it was not there.
  bool RemoveFriend(UserId uid);
  // Moves the friend, with its stored name, to the end of the group, which moves to the end of
  // the file. False when the friend or the group is missing.
  bool MoveFriendToGroup(UserId uid, const std::string& group);

 private:
  // What an operation makes of the list: its result, and the new body when it changed it.
  struct Change {
    bool result = false;
    bool write = false;
    std::string body;
  };
  enum class Problem { kLocked, kUnreadable, kUnrecognised, kUnwritable };

  // Runs change(text, body) on the file under its lock, writes what it changed; false when the
  // file could not be used (reported).
  template <class ChangeFn>
  bool Run(ChangeFn&& change);
  void Report(Problem problem) const;

  const std::string programDir_;
  FriendFileNotices& notices_;
  platform::Clock& clock_;
};

// The groups of a friend list's body (the value of "Friends", not empty) and their friends in
// body order, as FriendFile::LoadFriendGroups reads them. A body of the older layout is read
// converted (its friends in the default group); the converted body is returned, "" when the body
// needed no conversion.
std::string ReadFriendGroups(std::string body, std::vector<FriendGroup>& groups);

// The bookmark groups of the remote setting "BOOKMARKS": each child a group named by its tag
// without the first and last character, each grandchild a bookmark (title: its tag, link: its
// value). False (list empty) for an empty text; true otherwise, also when nothing was found.
bool LoadBookmarkGroups(const std::string& bookmarks, std::vector<BookmarkGroup>& groups);

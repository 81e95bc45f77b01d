/*
 * Keeps the friend list, its change log and the cached descriptions as files. Most operations
 * resolve the account, take a Guard and then work through the helpers ending in "Locked", which
 * take no lock themselves. The mutex is not recursive, so code running under a Guard must call
 * those helpers and not the public methods that lock again. Changes add entries to the log,
 * UploadFriendsLog queues its text, and ClearFriendsLog later drops what was confirmed.
 */
#include "service/command/friend_store.h"

#include <set>

#include "common/gbk_text.h"
#include "common/line_ends.h"
#include "common/link_fields.h"
#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "service/command/friend_change_log.h"
#include "service/command/friend_description.h"
#include "service/command/user_id.h"
#include "service/foundation/config_store.h"

using namespace svcxml;

namespace {

bool IsUserId(uint32_t uid) { return uid >= 1 && uid <= kMaxUserId; }

std::string DocFolder() { return GetProgramDir() + "Doc"; }

std::string UserCachePath(uint32_t uid, const char* extension) {
  return GetProgramDir() + "user/" + UIntToString(uid) + extension;
}

// A text file as the friend files are kept: CR LF on disk, LF in memory.
bool ReadTextFile(const std::string& path, std::string& text) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  text = CrLfToLf(bytes);
  return true;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  platform::MakeDirs(DocFolder());
  return platform::WriteFileAtomic(path, LfToCrLf(text));
}

// Copies a text file; a source that cannot be read leaves the target alone.
bool CopyTextFile(const std::string& from, const std::string& to) {
  std::string text;
  return ReadTextFile(from, text) && WriteTextFile(to, text);
}

// The user ids of a friend list's groups (and of friends standing outside every group).
std::set<uint32_t> FriendIds(const std::string& groups) {
  std::set<uint32_t> ids;
  std::string tag;
  std::string value;
  // Tags that do not parse as a canonical user id are skipped, and the set counts a friend
  // standing in two groups once.
  const auto add = [&ids](const std::string& text) {
    uint32_t uid = 0;
    if (ParseCanonicalUserId(text, uid)) ids.insert(uid);
  };
  // A group "*a*" holding 12 and 13 beside a loose 7 gives {7, 12, 13}.
  for (size_t pos = 0; XmlSplitChildren(groups, tag, value, pos);) {
    // The size test comes first because front and back need a non-empty string, and a lone "*"
    // would otherwise match as both ends of a group tag.
    if (tag.size() < 2 || tag.front() != '*' || tag.back() != '*') {
      add(tag);
      continue;
    }
    std::string id;
    std::string name;
    for (size_t inner = 0; XmlSplitChildren(value, id, name, inner);) add(id);
  }
  return ids;
}

}  // namespace

// Holds the store's lock and, when the operation touches "Doc/Friends.txt", the lock shared with
// the desktop program.
class FriendStore::Guard {
 public:
  // hold_ takes the mutex in the initializer list, before the body reaches the file lock, which
  // keeps the store's lock order.
  Guard(FriendStore& store, bool shared) : store_(store), hold_(store.lock_) {
    if (!shared) return;
    std::string native;
    platform::MakeDirs(DocFolder());
    // Without a lock file the operation still goes ahead, as the desktop program's does.
    if (platform::NativePath(SharedFilePath(), native)) store_.sharedLock_.Lock(native);
  }
  // The body runs before hold_ is destroyed, so the file lock is released while the mutex is still
  // held and no other thread can be using sharedLock_. Guards that did not ask for the shared lock
  // come through here too.
  ~Guard() { store_.sharedLock_.Unlock(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  FriendStore& store_;
  std::lock_guard<std::mutex> hold_;
};

const std::string& FriendStore::DefaultGroupTag() { return GBK("*我的好友*"); }

FriendStore::FriendStore(ConfigStore& config, FriendsLogQueue& uploads, platform::Clock& clock)
    : config_(config), uploads_(uploads), clock_(clock) {}

std::string FriendStore::SharedFilePath() { return DocFolder() + "/Friends.txt"; }

FriendStore::Account FriendStore::CurrentAccount() {
  Account account;
  const std::string text = config_.GetString("UID");
  uint32_t uid = 0;
  if (!ParseCanonicalUserId(text, uid)) {
    LogDebug("friend files: the configured UID \"%s\" is not a user id; they are left alone \r\n", text.c_str());
    return account;
  }
  // The paths are built from the parsed number, not from the configured text. An Account returned
  // before this point stays invalid, which the helpers check before they touch a file.
  account.valid = true;
  account.friends = DocFolder() + "/" + UIntToString(uid) + "-Friends.txt";
  account.log = DocFolder() + "/" + UIntToString(uid) + "-ud-Friends.txt";
  return account;
}

int64_t FriendStore::Now() { return static_cast<int64_t>(clock_.WallSeconds()); }

void FriendStore::LoadFriends() {
  const Account account = CurrentAccount();
  if (!account.valid) return;
  for (const std::string& path : {SharedFilePath(), account.friends, account.log})
    platform::RemoveStaleAtomicTemps(path);
  {
    // The inner block ends the Guard before UploadFriendsLog, which locks the same mutex again
    // through ReadFriendsLog and would deadlock inside it.
    Guard guard(*this, true);
    bool haveList = false;
    if (platform::FileExists(account.friends)) {
      // This account's friends are what the desktop program shows.
      haveList = true;
      CopyTextFile(account.friends, SharedFilePath());
    } else if (!platform::FileExists(SharedFilePath())) {
      WriteFriendsLocked(account, "");
    } else {
      std::string shared;
      if (ReadTextFile(SharedFilePath(), shared)) {
        haveList = true;
        WriteFriendsLocked(account, XmlGetValue(shared, "Friends"));
      } else {
        LogPrintf("Friends.txt cannot be read; the friend list is taken over at the next start");
      }
    }
    // An existing log is kept, since it may hold entries not yet confirmed. The freshly written
    // empty list leaves haveList false and gets no log here.
    if (haveList && !platform::FileExists(account.log)) LogAllFriendsAddedLocked(account);
  }
  UploadFriendsLog();
}

template <typename F>
auto FriendStore::WithAccount(bool shared, F&& f) {
  // The account is resolved before the Guard so that the settings are read outside the store's
  // locks. The result of f is built before the Guard goes, so it reflects the files as they were
  // under the lock.
  const Account account = CurrentAccount();
  Guard guard(*this, shared && account.valid);
  return f(account);
}

std::string FriendStore::ReadFriends() {
  return WithAccount(false, [this](const Account& account) { return ReadFriendsLocked(account); });
}

bool FriendStore::WriteFriends(const std::string& groups) {
  return WithAccount(false, [&](const Account& account) { return WriteFriendsLocked(account, groups); });
}

bool FriendStore::CopySharedToFriends() {
  return WithAccount(
      true, [](const Account& account) { return account.valid && CopyTextFile(SharedFilePath(), account.friends); });
}

bool FriendStore::CopyFriendsToShared() {
  return WithAccount(
      true, [](const Account& account) { return account.valid && CopyTextFile(account.friends, SharedFilePath()); });
}

std::string FriendStore::ReadFriendsLog() {
  return WithAccount(false, [this](const Account& account) { return ReadLogLocked(account); });
}

bool FriendStore::WriteFriendsLog(const std::string& text) {
  return WithAccount(false, [&](const Account& account) { return WriteLogLocked(account, text); });
}

bool FriendStore::AppendFriendsLog(const std::string& entry) {
  return WithAccount(false, [&](const Account& account) { return AppendLogLocked(account, entry); });
}

void FriendStore::ClearFriendsLog(const std::string& confirmedUpload) {
  WithAccount(false, [&](const Account& account) {
    // The log is read afresh under the lock, so entries appended since the upload are seen. With
    // entries A, B, C and an upload that carried A and B, C is left; if nothing matches, the file
    // is not rewritten.
    std::string log;
    if (!account.valid || !ReadTextFile(account.log, log)) return;
    const std::string rest = RemoveConfirmedEntries(log, confirmedUpload);
    if (rest != log) WriteLogLocked(account, rest);
  });
}

bool FriendStore::LogAllFriendsAdded() {
  return WithAccount(false, [this](const Account& account) { return LogAllFriendsAddedLocked(account); });
}

// ReadFriendsLog takes and releases the lock itself, so the text is queued with no store lock
// held, and callers must not hold it either. The log is left as it is, so its entries go out again
// with later uploads until ClearFriendsLog removes them.
void FriendStore::UploadFriendsLog() {
  if (config_.GetString("FriendsLog") != "y") return;
  const std::string text = FriendsLogUploadText(ReadFriendsLog());
  if (!text.empty()) uploads_.QueueFriendsLog(text);
}

bool FriendStore::RecordAdded(uint32_t uid) {
  if (!IsUserId(uid)) return false;
  return WithAccount(true, [&](const Account& account) {
    if (!account.valid) return false;
    // Id 42 is logged as "000042" here, while RecordDeleted logs the plain "42". The return value
    // depends on the id and the account, not on whether the two file writes succeed.
    AppendLogLocked(account, MakeFriendsLogEntry(FriendChange::kAdding, Now(), UIntToPaddedString(uid)));
    CopyTextFile(SharedFilePath(), account.friends);
    return true;
  });
}

bool FriendStore::RecordDeleted(uint32_t uid) {
  if (!IsUserId(uid)) return false;
  return WithAccount(true, [&](const Account& account) {
    std::string groups = ReadFriendsLocked(account);
    const std::string tag = UIntToString(uid);
    // An invalid account is caught here, after the read, because ReadFriendsLocked returns an
    // empty text for it without touching a file.
    if (!account.valid || !XmlFindElement(groups, tag)) return false;
    XmlRemoveElement(groups, tag);
    // The removal is written to the account's copy first, so it stands even if the shared file
    // cannot be read for the copy below.
    WriteFriendsLocked(account, groups);
    AppendLogLocked(account, MakeFriendsLogEntry(FriendChange::kDeling, Now(), tag));
    CopyTextFile(SharedFilePath(), account.friends);
    return true;
  });
}

bool FriendStore::RecordRegrouped(size_t* changed) {
  if (changed) *changed = 0;
  return WithAccount(true, [&](const Account& account) {
    std::string shared;
    if (!account.valid || !ReadTextFile(SharedFilePath(), shared) || !XmlFindElement(shared, "Friends")) return false;
    // Both sets must be taken before the write below; read afterwards, the old list would already
    // equal the new one and no change would be logged.
    const std::set<uint32_t> before = FriendIds(ReadFriendsLocked(account));
    const std::set<uint32_t> after = FriendIds(XmlGetValue(shared, "Friends"));
    // Returning before the log is touched keeps entries out of it for a change that was not taken
    // over.
    if (!WriteTextFile(account.friends, shared)) return false;
    const int64_t now = Now();
    size_t count = 0;
    // With before {5, 7} and after {7, 9}, this loop logs "5" as removed, the next logs "000009"
    // as added, and count ends at 2. A friend who changed groups is in both sets and gets no
    // entry.
    for (uint32_t uid : before) {
      if (after.count(uid) != 0) continue;
      AppendLogLocked(account, MakeFriendsLogEntry(FriendChange::kDeling, now, UIntToString(uid)));
      ++count;
    }
    for (uint32_t uid : after) {
      if (before.count(uid) != 0) continue;
      AppendLogLocked(account, MakeFriendsLogEntry(FriendChange::kAdding, now, UIntToPaddedString(uid)));
      ++count;
    }
    if (changed) *changed = count;
    return true;
  });
}

std::string FriendStore::GetDescription(uint32_t uid) {
  if (!IsUserId(uid)) return {};
  // No account is resolved, because the description cache is keyed by the other user's id alone.
  Guard guard(*this, false);
  return ReadUserDescription(uid);
}

void FriendStore::StoreDescription(uint32_t uid, const std::string& received) {
  if (!IsUserId(uid)) return;
  WithAccount(false, [&](const Account& account) {
    int refused = 0;
    // Reading, merging and writing happen under one lock, so two descriptions arriving together
    // cannot overwrite each other's elements.
    const std::string merged = MergeDescription(ReadUserDescription(uid), received, &refused);
    if (refused > 0) LogDebug("description of %u: %d elements refused \r\n", uid, refused);
    platform::MakeDirs(GetProgramDir() + "user");
    platform::WriteFileAtomic(UserCachePath(uid, ".desc"), merged);
    // The name comes from the merged text, so a stored name is applied again even when the
    // received part has none. A user who is not in the friend list makes SetNameLocked return
    // false, which is ignored here.
    const std::string name = XmlGetValue(merged, linkfield::kUserName);
    if (!name.empty()) SetNameLocked(account, uid, name);
  });
}

std::string FriendStore::GetFriendsOfFriend(uint32_t uid) {
  if (!IsUserId(uid)) return {};
  return ReadUserCacheFile(uid, ".friends");
}

std::string FriendStore::GetName(uint32_t uid) {
  // GetDescription takes the store's lock, so this must not be called while it is held. An id
  // outside the range yields an empty description and falls back to its digits as well.
  const std::string name = XmlGetValue(GetDescription(uid), linkfield::kUserName);
  return name.empty() ? UIntToPaddedString(uid) : name;
}

bool FriendStore::SetName(uint32_t uid, const std::string& name) {
  return WithAccount(false, [&](const Account& account) { return SetNameLocked(account, uid, name); });
}

// An unreadable file, an invalid account and an empty list all give "", so callers that must tell
// them apart need their own check.
std::string FriendStore::ReadFriendsLocked(const Account& account) {
  std::string text;
  if (!account.valid || !ReadTextFile(account.friends, text)) return {};
  return XmlGetValue(text, "Friends");
}

bool FriendStore::WriteFriendsLocked(const Account& account, const std::string& groups) {
  return account.valid && WriteTextFile(account.friends, XmlMakeElement("Friends", groups));
}

std::string FriendStore::ReadLogLocked(const Account& account) {
  std::string text;
  if (!account.valid || !ReadTextFile(account.log, text)) return {};
  return text;
}

bool FriendStore::WriteLogLocked(const Account& account, const std::string& text) {
  return account.valid && WriteTextFile(account.log, text);
}

bool FriendStore::AppendLogLocked(const Account& account, const std::string& entry) {
  if (!account.valid) return false;
  std::string log;
  // A log that is there but cannot be read now is not replaced by this one entry.
  if (!ReadTextFile(account.log, log) && platform::FileExists(account.log)) return false;
  // The whole log is rewritten with the entry at its end, so the caller must hold the lock from
  // the read to this write. A missing file counts as an empty log and is created.
  return WriteLogLocked(account, log + entry);
}

bool FriendStore::LogAllFriendsAddedLocked(const Account& account) {
  // Friends of other groups are not covered, and each tag goes into its entry unpadded, as it
  // stands in the list.
  const std::string group = XmlGetValue(ReadFriendsLocked(account), DefaultGroupTag());
  const int64_t now = Now();
  std::string log;
  std::string tag;
  std::string name;
  for (size_t pos = 0; XmlSplitChildren(group, tag, name, pos);) {
    log += MakeFriendsLogEntry(FriendChange::kAdding, now, tag);
  }
  // A group without friends still writes an empty log file, so the next LoadFriends finds one and
  // does not build a first log again.
  return WriteLogLocked(account, log);
}

bool FriendStore::SetNameLocked(const Account& account, uint32_t uid, const std::string& name) {
  std::string groups = ReadFriendsLocked(account);
  const std::string tag = UIntToString(uid);
  // The name goes into the friend list as it is: only a name a description may hold.
  if (name.empty() || !IsAcceptedDescriptionElement(linkfield::kUserName, name) || !XmlFindElement(groups, tag))
    return false;
  // An empty name was turned away above because setting an empty value removes the element, which
  // would drop the friend from the list.
  XmlSetValue(groups, tag, name);
  return WriteFriendsLocked(account, groups);
}

#include "ui/core/friend_file.h"

#include <unistd.h>

#include <utility>

#include "common/gbk_text.h"
#include "common/line_ends.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "ui/core/number_text.h"
#include "ui/core/program_file_path.h"

using namespace uixml;

namespace {

constexpr int64_t kLockPollMs = 20;

// The group tag of a group name: the name between two asterisks.
std::string GroupTag(const std::string& name) { return "*" + name + "*"; }

const std::string& DefaultTag() {
  static const std::string tag = GroupTag(DefaultFriendGroup());
  return tag;
}

bool IsGroupTag(const std::string& tag) { return tag.size() >= 2 && tag.front() == '*' && tag.back() == '*'; }

std::string GroupNameOf(const std::string& tag) { return tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : ""; }

// The list the file starts with: the empty default group.
std::string DefaultBody() { return XmlMakeElement(DefaultTag(), ""); }

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

enum class ReadResult { kRead, kMissing, kFailed };

// The whole file, CR LF read as LF. A path that is there but is no regular file, or cannot be
// opened or read, fails.
ReadResult ReadFriendsText(const std::string& path, std::string& text) {
  if (!platform::StatFile(path).exists) return ReadResult::kMissing;
  uint64_t size = 0;
  const int fd = platform::OpenRegularFile(path, size);
  if (fd < 0) return ReadResult::kFailed;
  std::string bytes;
  char buffer[16384];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (!ok) return ReadResult::kFailed;
  text = CrLfToLf(bytes);
  return ReadResult::kRead;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The older layout's body (friends without groups) with its friends in the default group. A
// body of friends only becomes the default group's value as it stands; groups found beside
// friends stay groups, after the default group.
std::string WithDefaultGroup(const std::string& body) {
  std::string friends;
  std::string groups;
  std::string tag;
  std::string value;
  for (size_t pos = 0; XmlSplitChildren(body, tag, value, pos);) {
    (IsGroupTag(tag) ? groups : friends) += XmlMakeElement(tag, value);
  }
  if (groups.empty()) return XmlMakeElement(DefaultTag(), body);
  return XmlMakeElement(DefaultTag(), friends) + groups;
}

// The friend appended to the group, which moves to the end of the body (made when missing).
void AppendToGroup(std::string& body, UserId uid, const std::string& name, const std::string& group) {
  const std::string tag = GroupTag(group);
  std::string value = XmlGetValue(body, tag);
  XmlRemoveElement(body, tag);
  value += XmlMakeElement(ToString(uid), FriendNameForFile(name));
  body += XmlMakeElement(tag, value);
}

}  // namespace

const std::string& DefaultFriendGroup() { return GBK("我的好友"); }

std::string FriendNameForFile(const std::string& name) {
  // "<", ">" and the control characters are never the second byte of a GBK character, so every
  // byte is looked at alone.
  std::string clean;
  clean.reserve(name.size());
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '<') {
      clean += GBK("＜");
    } else if (c == '>') {
      clean += GBK("＞");
    } else if (byte < 0x20 || byte == 0x7F) {
      clean += ' ';
    } else {
      clean += c;
    }
  }
  return clean;
}

bool IsStorableGroupName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '<' || c == '>' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool IsFriendId(UserId uid) { return uid.value() >= 1 && uid.value() <= kLargestFriendId; }

FriendFile::FriendFile(std::string programDir, FriendFileNotices& notices, platform::Clock& clock)
    : programDir_(std::move(programDir)), notices_(notices), clock_(clock) {}

std::string FriendFile::Path() const { return ResolveProgramFile(programDir_, "Doc\\Friends.txt"); }

void FriendFile::Report(Problem problem) const {
  std::string text;
  switch (problem) {
    case Problem::kLocked:
      text = GBK("好友列表文件 Doc\\Friends.txt 正被 Vorn 服务占用，请稍后再试。好友列表没有改动。");
      break;
    case Problem::kUnreadable:
      text = GBK("无法读取好友列表文件 Doc\\Friends.txt，好友列表没有改动。");
      break;
    case Problem::kUnrecognised:
      text = GBK("好友列表文件 Doc\\Friends.txt 的内容无法识别，文件保持原样，好友列表没有改动。");
      break;
    case Problem::kUnwritable:
      text = GBK("无法写入好友列表文件 Doc\\Friends.txt，好友列表没有改动。");
      break;
  }
  LogDebug("friend file %s: %s\r\n", Path().c_str(), text.c_str());
  notices_.ShowFriendFileBox(GBK("提示"), text);
}

template <class ChangeFn>
bool FriendFile::Run(ChangeFn&& change) {
  const std::string path = Path();
  platform::MakeDirs(FolderOf(path));
  platform::FileLock lock;
  std::string native;
  if (platform::NativePath(path, native)) {
    // The service holds the lock only while it copies the file; a lock held far longer is
    // reported rather than waited for. Without a lock file the operation goes on, as the
    // service's does; its write then tells whether the folder can be used.
    const int64_t start = clock_.NowMs();
    while (lock.TryLock(native) == platform::FileLock::TryResult::kBusy) {
      if (clock_.NowMs() - start >= kLockWaitMs) {
        Report(Problem::kLocked);
        return false;
      }
      clock_.SleepMs(kLockPollMs);
    }
  }

  std::string text;
  bool fresh = false;
  switch (ReadFriendsText(path, text)) {
    case ReadResult::kFailed:
      Report(Problem::kUnreadable);
      return false;
    case ReadResult::kMissing:
      fresh = true;
      break;
    case ReadResult::kRead:
      fresh = IsBlank(text);
      if (!fresh && !XmlFindElement(text, "Friends")) {
        Report(Problem::kUnrecognised);
        return false;
      }
      break;
  }
  // A missing or empty file starts as the default list, written even when the operation
  // changes nothing.
  if (fresh) text = XmlMakeElement("Friends", DefaultBody());

  Change result = change(text, XmlGetValue(text, "Friends"));
  if (fresh && !result.write) {
    result.write = true;
    result.body = DefaultBody();
  }
  if (result.write && !platform::WriteFileAtomic(path, LfToCrLf(XmlMakeElement("Friends", result.body)))) {
    Report(Problem::kUnwritable);
    return false;
  }
  return result.result;
}

std::string ReadFriendGroups(std::string body, std::vector<FriendGroup>& groups) {
  groups.clear();
  std::string converted;
  if (!XmlFindElement(body, DefaultTag())) {
    body = WithDefaultGroup(body);
    converted = body;
  }
  std::string tag;
  std::string value;
  for (size_t pos = 0; XmlSplitChildren(body, tag, value, pos);) {
    if (!IsGroupTag(tag)) continue;  // a friend outside every group belongs to none
    FriendGroup group{GroupNameOf(tag), {}};
    std::string uid;
    std::string name;
    for (size_t inner = 0; XmlSplitChildren(value, uid, name, inner);) {
      group.friends.push_back({UserId{StringToULong(uid)}, name});
    }
    groups.push_back(std::move(group));
  }
  return converted;
}

bool FriendFile::LoadFriendGroups(std::vector<FriendGroup>& groups) {
  groups.clear();
  std::vector<FriendGroup> loaded;
  const bool ok = Run([&](const std::string&, const std::string& body) {
    Change change;
    if (body.empty()) return change;
    change.body = ReadFriendGroups(body, loaded);
    change.write = !change.body.empty();
    change.result = true;
    return change;
  });
  if (ok) groups = std::move(loaded);
  return ok;
}

bool FriendFile::AddFriendGroup(const std::string& name) {
  if (!IsStorableGroupName(name)) return false;
  return Run([&](const std::string&, std::string body) {
    Change change;
    const std::string tag = GroupTag(name);
    if (body.empty()) {
      // The default group once, also when it is the group asked for.
      body = DefaultBody();
      if (tag != DefaultTag()) body += XmlMakeElement(tag, "");
    } else if (XmlFindElement(body, tag)) {
      return change;
    } else {
      body += XmlMakeElement(tag, "");
    }
    change = {true, true, body};
    return change;
  });
}

bool FriendFile::DeleteFriendGroup(const std::string& name, bool force) {
  return Run([&](const std::string&, std::string body) {
    Change change;
    if (body.empty()) return Change{false, true, DefaultBody()};
    const std::string tag = GroupTag(name);
    if (tag == DefaultTag() || !XmlFindElement(body, tag)) return change;
    if (!XmlGetValue(body, tag).empty() && !force) return change;
    XmlRemoveElement(body, tag);
    change = {true, true, body};
    return change;
  });
}

bool FriendFile::RenameFriendGroup(const std::string& oldName, const std::string& newName) {
  return Run([&](const std::string&, std::string body) {
    Change change;
    if (body.empty()) return Change{false, true, DefaultBody()};
    const std::string oldTag = GroupTag(oldName);
    const std::string newTag = GroupTag(newName);
    if (oldTag == DefaultTag() || !IsStorableGroupName(newName)) return change;
    if (!XmlFindElement(body, oldTag) || XmlFindElement(body, newTag)) return change;
    const std::string value = XmlGetValue(body, oldTag);
    XmlRemoveElement(body, oldTag);
    body += XmlMakeElement(newTag, value);
    change = {true, true, body};
    return change;
  });
}

bool FriendFile::AddFriendToGroup(UserId uid, const std::string& name, const std::string& group) {
  if (!IsFriendId(uid) || !IsStorableGroupName(group)) return false;
  return Run([&](const std::string& text, std::string body) {
    Change change;
    if (XmlFindElement(text, ToString(uid))) {
      notices_.ShowFriendFileBox(GBK("添加结果"), GBK("添加失败，可能您已经添加了该好友,或者重名冲突"));
      return change;
    }
    if (body.empty()) {
      // An empty list: the friend goes into the default group, whatever group was asked.
      body = XmlMakeElement(DefaultTag(), XmlMakeElement(ToString(uid), FriendNameForFile(name)));
    } else {
      AppendToGroup(body, uid, name, group);
    }
    change = {true, true, body};
    return change;
  });
}

bool FriendFile::AddFriendToDefaultGroup(UserId uid, const std::string& name) {
  return AddFriendToGroup(uid, name, DefaultFriendGroup());
}

bool FriendFile::RemoveFriend(UserId uid) {
  return Run([&](const std::string&, std::string body) {
    if (body.empty()) return Change{false, true, DefaultBody()};
    XmlRemoveElement(body, ToString(uid));
    return Change{true, true, body};
  });
}

bool FriendFile::MoveFriendToGroup(UserId uid, const std::string& group) {
  return Run([&](const std::string&, std::string body) {
    Change change;
    if (body.empty()) return Change{false, true, DefaultBody()};
    const std::string id = ToString(uid);
    if (!XmlFindElement(body, id) || !XmlFindElement(body, GroupTag(group))) return change;
    const std::string name = XmlGetValue(body, id);
    XmlRemoveElement(body, id);
    AppendToGroup(body, uid, name, group);
    change = {true, true, body};
    return change;
  });
}

bool LoadBookmarkGroups(const std::string& bookmarks, std::vector<BookmarkGroup>& groups) {
  groups.clear();
  if (bookmarks.empty()) return false;
  std::string tag;
  std::string value;
  for (size_t pos = 0; XmlSplitChildren(bookmarks, tag, value, pos);) {
    BookmarkGroup group{GroupNameOf(tag), {}};
    std::string title;
    std::string link;
    for (size_t inner = 0; XmlSplitChildren(value, title, link, inner);) group.entries.push_back({title, link});
    groups.push_back(std::move(group));
  }
  return true;
}

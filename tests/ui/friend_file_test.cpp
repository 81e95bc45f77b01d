// The friend file "Doc\Friends.txt": the bytes every operation leaves on disk (a missing file,
// the three-line example, the order of adds, groups moving to the end, rename and delete with and
// without force, moves, nameless friends, the older layout, the empty list), names from other
// users that try to break the file, a file that cannot be used, the service's lock on it, and the
// atomic replacement.

#include "ui/core/friend_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

class RecordingNotices : public FriendFileNotices {
 public:
  void ShowFriendFileBox(const std::string& caption, const std::string& text) override {
    boxes.emplace_back(caption, text);
  }
  std::vector<std::pair<std::string, std::string>> boxes;
};

// The text as it stands on disk: every line end CR LF.
std::string Disk(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

const std::string& My() { return GBK("我的好友"); }
std::string Open(const std::string& group) { return "<*" + group + "*>"; }
std::string Close(const std::string& group) { return "</*" + group + "*>"; }
std::string Empty(const std::string& group) { return "<*" + group + "*/>\n"; }

// The file holding only the default list.
std::string DefaultFile() { return Disk("<Friends>" + Empty(My()) + "</Friends>\n"); }

class FriendFileTest : public ::testing::Test {
 protected:
  FriendFileTest() { std::filesystem::create_directories(home / "Doc"); }

  std::string File() { return ReadBytes(home / "Doc/Friends.txt"); }
  void SetFile(const std::string& text) { WriteBytes(home / "Doc/Friends.txt", Disk(text)); }
  std::vector<FriendGroup> Groups() {
    std::vector<FriendGroup> groups;
    EXPECT_TRUE(file.LoadFriendGroups(groups));
    return groups;
  }

  testsupport::TempDir home;
  RecordingNotices notices;
  platform::Clock clock;
  FriendFile file{home.path() + "/", notices, clock};
};

TEST_F(FriendFileTest, AMissingFileStartsAsTheDefaultList) {
  std::filesystem::remove_all(home / "Doc");
  std::vector<FriendGroup> groups;
  ASSERT_TRUE(file.LoadFriendGroups(groups));
  EXPECT_EQ(groups, (std::vector<FriendGroup>{{My(), {}}}));
  EXPECT_EQ(File(), DefaultFile());

  // The first friend of a new installation is added, not refused as a duplicate.
  std::filesystem::remove(home / "Doc/Friends.txt");
  ASSERT_TRUE(file.AddFriendToDefaultGroup(UserId{10002}, "bob"));
  EXPECT_EQ(File(), Disk("<Friends>" + Open(My()) + "<10002>bob</10002>\n" + Close(My()) + "\n</Friends>\n"));
  EXPECT_TRUE(notices.boxes.empty());

  // An empty file holds nothing to keep: it starts as the default list too.
  WriteBytes(home / "Doc/Friends.txt", "");
  EXPECT_FALSE(file.DeleteFriendGroup("work", false));
  EXPECT_EQ(File(), DefaultFile());
}

// Adding to the default list gives the three-line example; the next friend follows the first,
// and the group that receives a friend moves to the end of the file.
TEST_F(FriendFileTest, AddsKeepTheirOrderAndTheReceivingGroupMovesToTheEnd) {
  SetFile("<Friends>" + Empty(My()) + "</Friends>\n");
  ASSERT_TRUE(file.AddFriendToDefaultGroup(UserId{10002}, "bob"));
  EXPECT_EQ(File(), Disk("<Friends>" + Open(My()) + "<10002>bob</10002>\n" + Close(My()) + "\n</Friends>\n"));

  ASSERT_TRUE(file.AddFriendGroup("work"));
  ASSERT_TRUE(file.AddFriendToDefaultGroup(UserId{10003}, GBK("小红")));
  EXPECT_EQ(File(), Disk("<Friends>" + Empty("work") + Open(My()) + "<10002>bob</10002>\n<10003>" + GBK("小红") +
                         "</10003>\n" + Close(My()) + "\n</Friends>\n"));
  ASSERT_TRUE(file.AddFriendToGroup(UserId{10004}, "", "work"));
  EXPECT_EQ(File(), Disk("<Friends>" + Open(My()) + "<10002>bob</10002>\n<10003>" + GBK("小红") + "</10003>\n" +
                         Close(My()) + "\n" + Open("work") + "<10004/>\n" + Close("work") + "\n</Friends>\n"));

  // A friend already in the file, in whatever group: the box, and nothing written.
  const std::string before = File();
  EXPECT_FALSE(file.AddFriendToDefaultGroup(UserId{10004}, "again"));
  EXPECT_EQ(File(), before);
  ASSERT_EQ(notices.boxes.size(), 1u);
  EXPECT_EQ(notices.boxes[0], std::make_pair(GBK("添加结果"), GBK("添加失败，可能您已经添加了该好友,或者重名冲突")));
}

TEST_F(FriendFileTest, NewGroupsComeLastAndAreMadeOnce) {
  SetFile("<Friends>" + Empty(My()) + "</Friends>\n");
  ASSERT_TRUE(file.AddFriendGroup("work"));
  EXPECT_EQ(File(), Disk("<Friends>" + Empty(My()) + Empty("work") + "</Friends>\n"));
  EXPECT_FALSE(file.AddFriendGroup("work"));
  EXPECT_FALSE(file.AddFriendGroup(My()));
  ASSERT_TRUE(file.AddFriendGroup(GBK("同学")));
  EXPECT_EQ(File(), Disk("<Friends>" + Empty(My()) + Empty("work") + Empty(GBK("同学")) + "</Friends>\n"));
}

// A list with no group ("<Friends/>", as the service writes an account's empty list): loading
// finds nothing, adding a group or a friend rebuilds it around the default group (written once
// when it is the group asked for), the other edits write the default list and fail.
TEST_F(FriendFileTest, TheEmptyListIsRebuiltAroundTheDefaultGroup) {
  struct Case {
    const char* name;
    std::function<bool(FriendFile&)> edit;
    bool result;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"add group", [](FriendFile& f) { return f.AddFriendGroup("work"); }, true,
       "<Friends>" + Empty(My()) + Empty("work") + "</Friends>\n"},
      {"add the default group", [](FriendFile& f) { return f.AddFriendGroup(My()); }, true,
       "<Friends>" + Empty(My()) + "</Friends>\n"},
      {"add a friend to another group", [](FriendFile& f) { return f.AddFriendToGroup(UserId{7}, "x", "work"); }, true,
       "<Friends>" + Open(My()) + "<7>x</7>\n" + Close(My()) + "\n</Friends>\n"},
      {"delete group", [](FriendFile& f) { return f.DeleteFriendGroup("work", true); }, false,
       "<Friends>" + Empty(My()) + "</Friends>\n"},
      {"rename group", [](FriendFile& f) { return f.RenameFriendGroup("a", "b"); }, false,
       "<Friends>" + Empty(My()) + "</Friends>\n"},
      {"remove friend", [](FriendFile& f) { return f.RemoveFriend(UserId{7}); }, false,
       "<Friends>" + Empty(My()) + "</Friends>\n"},
      {"move friend", [](FriendFile& f) { return f.MoveFriendToGroup(UserId{7}, My()); }, false,
       "<Friends>" + Empty(My()) + "</Friends>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFile("<Friends/>\n");
    std::vector<FriendGroup> groups{{"stale", {}}};
    EXPECT_FALSE(file.LoadFriendGroups(groups));
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(c.edit(file), c.result);
    EXPECT_EQ(File(), Disk(c.after));
  }
}

TEST_F(FriendFileTest, RenameMovesTheGroupToTheEndWithItsFriends) {
  const std::string start = "<Friends>" + Open(My()) + "<1>a</1>\n" + Close(My()) + "\n" + Open("work") +
                            "<2>b</2>\n<3/>\n" + Close("work") + "\n" + Empty("home") + "</Friends>\n";
  SetFile(start);
  // A name another group has, a missing group, the default group, names that cannot be stored.
  EXPECT_FALSE(file.RenameFriendGroup("work", "home"));
  EXPECT_FALSE(file.RenameFriendGroup("none", "new"));
  EXPECT_FALSE(file.RenameFriendGroup(My(), "new"));
  EXPECT_FALSE(file.RenameFriendGroup("work", ""));
  EXPECT_FALSE(file.RenameFriendGroup("work", "a<b"));
  EXPECT_EQ(File(), Disk(start));

  ASSERT_TRUE(file.RenameFriendGroup("work", GBK("同事")));
  ASSERT_TRUE(file.RenameFriendGroup("home", "family"));
  EXPECT_EQ(File(), Disk("<Friends>" + Open(My()) + "<1>a</1>\n" + Close(My()) + "\n" + Open(GBK("同事")) +
                         "<2>b</2>\n<3/>\n" + Close(GBK("同事")) + "\n" + Empty("family") + "</Friends>\n"));
}

TEST_F(FriendFileTest, DeleteNeedsForceForAGroupWithFriends) {
  const std::string start =
      "<Friends>" + Empty(My()) + Open("work") + "<2>b</2>\n" + Close("work") + "\n" + Empty("home") + "</Friends>\n";
  SetFile(start);
  EXPECT_FALSE(file.DeleteFriendGroup("work", false));
  EXPECT_FALSE(file.DeleteFriendGroup("none", true));
  EXPECT_FALSE(file.DeleteFriendGroup(My(), true));
  EXPECT_EQ(File(), Disk(start));

  ASSERT_TRUE(file.DeleteFriendGroup("home", false));
  EXPECT_EQ(File(), Disk("<Friends>" + Empty(My()) + Open("work") + "<2>b</2>\n" + Close("work") + "\n</Friends>\n"));
  // The last friend removed leaves the emptied form, which loads as an empty group and goes
  // without force.
  ASSERT_TRUE(file.RemoveFriend(UserId{2}));
  EXPECT_EQ(File(), Disk("<Friends>" + Empty(My()) + Open("work") + Close("work") + "\n</Friends>\n"));
  EXPECT_EQ(Groups(), (std::vector<FriendGroup>{{My(), {}}, {"work", {}}}));
  ASSERT_TRUE(file.DeleteFriendGroup("work", false));
  EXPECT_EQ(File(), DefaultFile());

  SetFile(start);
  ASSERT_TRUE(file.DeleteFriendGroup("work", true));
  EXPECT_EQ(File(), Disk("<Friends>" + Empty(My()) + Empty("home") + "</Friends>\n"));
}

TEST_F(FriendFileTest, MovesTakeTheStoredNameToTheEndOfTheGroup) {
  const std::string start =
      "<Friends>" + Open(My()) + "<1>a</1>\n<5/>\n<6>f</6>\n" + Close(My()) + "\n" + Empty("work") + "</Friends>\n";
  SetFile(start);
  EXPECT_FALSE(file.MoveFriendToGroup(UserId{1}, "none"));
  EXPECT_FALSE(file.MoveFriendToGroup(UserId{9}, "work"));
  EXPECT_EQ(File(), Disk(start));

  ASSERT_TRUE(file.MoveFriendToGroup(UserId{1}, "work"));
  EXPECT_EQ(File(), Disk("<Friends>" + Open(My()) + "<5/>\n<6>f</6>\n" + Close(My()) + "\n" + Open("work") +
                         "<1>a</1>\n" + Close("work") + "\n</Friends>\n"));
  // A nameless friend moves nameless; a move into its own group puts it last there.
  ASSERT_TRUE(file.MoveFriendToGroup(UserId{5}, "work"));
  ASSERT_TRUE(file.MoveFriendToGroup(UserId{6}, My()));
  EXPECT_EQ(File(), Disk("<Friends>" + Open("work") + "<1>a</1>\n<5/>\n" + Close("work") + "\n" + Open(My()) +
                         "<6>f</6>\n" + Close(My()) + "\n</Friends>\n"));
  EXPECT_EQ(Groups(),
            (std::vector<FriendGroup>{{"work", {{UserId{1}, "a"}, {UserId{5}, ""}}}, {My(), {{UserId{6}, "f"}}}}));
  ASSERT_TRUE(file.RemoveFriend(UserId{5}));
  EXPECT_TRUE(file.RemoveFriend(UserId{5})) << "a friend who is not there is removed too";
  EXPECT_EQ(File(), Disk("<Friends>" + Open("work") + "<1>a</1>\n" + Close("work") + "\n" + Open(My()) + "<6>f</6>\n" +
                         Close(My()) + "\n</Friends>\n"));
}

// Friends without groups go into the default group, and the file is written so; groups found
// beside them stay groups.
TEST_F(FriendFileTest, TheOlderLayoutIsConverted) {
  SetFile("<Friends><10002>bob</10002>\n<10003/>\n</Friends>\n");
  EXPECT_EQ(Groups(), (std::vector<FriendGroup>{{My(), {{UserId{10002}, "bob"}, {UserId{10003}, ""}}}}));
  EXPECT_EQ(File(), Disk("<Friends>" + Open(My()) + "<10002>bob</10002>\n<10003/>\n" + Close(My()) + "\n</Friends>\n"));

  SetFile("<Friends><10002>bob</10002>\n" + Open("work") + "<7>x</7>\n" + Close("work") + "\n<10003/>\n</Friends>\n");
  EXPECT_EQ(Groups(), (std::vector<FriendGroup>{{My(), {{UserId{10002}, "bob"}, {UserId{10003}, ""}}},
                                                {"work", {{UserId{7}, "x"}}}}));
  EXPECT_EQ(File(), Disk("<Friends>" + Open(My()) + "<10002>bob</10002>\n<10003/>\n" + Close(My()) + "\n" +
                         Open("work") + "<7>x</7>\n" + Close("work") + "\n</Friends>\n"));
}

// Nicknames and site texts come from other users: whatever they hold, the file keeps one friend
// element for them and no other friend or group appears.
TEST_F(FriendFileTest, NamesFromOtherUsersCannotBreakTheFile) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"</10002><10003>eve</10003><10002>", GBK("＜/10002＞＜10003＞eve＜/10003＞＜10002＞")},
      {"x" + Close(My()) + "\n<*evil*>", "x" + GBK("＜/*") + My() + GBK("*＞ ＜*evil*＞")},
      {"a\r\nb\nc\rd\te", "a  b c d e"},
      {"<*work*/>", GBK("＜*work*/＞")},
      {GBK("小明"), GBK("小明")},
  };
  for (const auto& [name, stored] : names) {
    SCOPED_TRACE(stored);
    SetFile("<Friends>" + Empty(My()) + "</Friends>\n");
    ASSERT_TRUE(file.AddFriendToDefaultGroup(UserId{10002}, name));
    EXPECT_EQ(File(),
              Disk("<Friends>" + Open(My()) + "<10002>" + stored + "</10002>\n" + Close(My()) + "\n</Friends>\n"));
    EXPECT_EQ(Groups(), (std::vector<FriendGroup>{{My(), {{UserId{10002}, stored}}}}));
  }
  // Group names that would break the file, and ids the service refuses, are not stored.
  SetFile("<Friends>" + Empty(My()) + "</Friends>\n");
  for (const std::string& group : {std::string("a*><1>x</1><*b"), std::string("a\nb"), std::string()}) {
    EXPECT_FALSE(file.AddFriendGroup(group)) << group;
    EXPECT_FALSE(file.AddFriendToGroup(UserId{8}, "x", group)) << group;
  }
  for (uint32_t uid : {0u, 30000001u}) EXPECT_FALSE(file.AddFriendToDefaultGroup(UserId{uid}, "x")) << uid;
  EXPECT_TRUE(file.AddFriendToDefaultGroup(UserId{30000000}, "top"));
  EXPECT_EQ(File(), Disk("<Friends>" + Open(My()) + "<30000000>top</30000000>\n" + Close(My()) + "\n</Friends>\n"));
  EXPECT_TRUE(notices.boxes.empty());
}

// A file that is there but cannot be used is reported and left as it is: never replaced by the
// default list.
TEST_F(FriendFileTest, AFileThatCannotBeUsedIsReportedAndLeftAlone) {
  const std::string unreadable = GBK("无法读取好友列表文件 Doc\\Friends.txt，好友列表没有改动。");
  const std::string unrecognised =
      GBK("好友列表文件 Doc\\Friends.txt 的内容无法识别，文件保持原样，好友列表没有改动。");

  WriteBytes(home / "Doc/Friends.txt", "my friends: bob, eve\r\n");
  std::vector<FriendGroup> groups;
  EXPECT_FALSE(file.LoadFriendGroups(groups));
  EXPECT_FALSE(file.AddFriendGroup("work"));
  EXPECT_EQ(File(), "my friends: bob, eve\r\n");
  EXPECT_EQ(notices.boxes, (std::vector<std::pair<std::string, std::string>>(2, {GBK("提示"), unrecognised})));

  // A folder in its place cannot be opened as a file.
  notices.boxes.clear();
  std::filesystem::remove(home / "Doc/Friends.txt");
  std::filesystem::create_directories(home / "Doc/Friends.txt/inside");
  EXPECT_FALSE(file.AddFriendToDefaultGroup(UserId{7}, "x"));
  EXPECT_FALSE(file.RemoveFriend(UserId{7}));
  EXPECT_TRUE(std::filesystem::is_directory(home / "Doc/Friends.txt/inside"));
  EXPECT_EQ(notices.boxes, (std::vector<std::pair<std::string, std::string>>(2, {GBK("提示"), unreadable})));
}

// The service copies the file under the lock of "Doc/Friends.txt.lock": an edit waits while it
// holds the lock and goes on once it is free; a lock held for longer than the wait is reported
// and the file is left alone.
TEST_F(FriendFileTest, AFileLockedByTheServiceIsWaitedForThenReported) {
  SetFile("<Friends>" + Empty(My()) + "</Friends>\n");
  clock.SetScale(0);  // the wait moves only when the test steps the clock
  platform::FileLock service;
  ASSERT_TRUE(service.Lock(home / "Doc/Friends.txt"));

  std::atomic<bool> done{false};
  bool added = false;
  std::thread edit([&] {
    added = file.AddFriendGroup("work");
    done = true;
  });
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs)) << "the edit waits for the lock";
  clock.Step(FriendFile::kLockWaitMs / 2);
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs));
  EXPECT_FALSE(done);
  // The service replaces the file meanwhile; the edit reads what it left.
  SetFile("<Friends>" + Empty(My()) + Empty("home") + "</Friends>\n");
  service.Unlock();
  clock.Step(20);
  edit.join();
  EXPECT_TRUE(added);
  EXPECT_EQ(File(), Disk("<Friends>" + Empty(My()) + Empty("home") + Empty("work") + "</Friends>\n"));
  EXPECT_TRUE(notices.boxes.empty());

  ASSERT_TRUE(service.Lock(home / "Doc/Friends.txt"));
  const std::string before = File();
  done = false;
  bool removed = true;
  std::thread stuck([&] {
    removed = file.RemoveFriend(UserId{7});
    done = true;
  });
  while (!done) {
    if (clock.WaitForSleepers(1, 50)) clock.Step(500);
  }
  stuck.join();
  EXPECT_FALSE(removed);
  EXPECT_EQ(File(), before);
  ASSERT_EQ(notices.boxes.size(), 1u);
  EXPECT_EQ(notices.boxes[0].second,
            GBK("好友列表文件 Doc\\Friends.txt 正被 Vorn 服务占用，请稍后再试。好友列表没有改动。"));
}

// The file is replaced, never rewritten in place: a reader that opened it before sees the old text
// whole, and nothing but the file and its lock is left in the folder.
TEST_F(FriendFileTest, TheFileIsReplacedAtomically) {
  SetFile("<Friends>" + Empty(My()) + "</Friends>\n");
  struct stat before {};
  ASSERT_EQ(::stat((home / "Doc/Friends.txt").c_str(), &before), 0);
  const int reader = ::open((home / "Doc/Friends.txt").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(file.AddFriendToDefaultGroup(UserId{10002}, "bob"));
  std::string seen(64, '\0');
  seen.resize(static_cast<size_t>(::pread(reader, seen.data(), seen.size(), 0)));
  ::close(reader);
  EXPECT_EQ(seen, DefaultFile());
  struct stat after {};
  ASSERT_EQ(::stat((home / "Doc/Friends.txt").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  for (const auto& entry : std::filesystem::directory_iterator(home / "Doc")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "Friends.txt" || name == "Friends.txt.lock") << name;
  }
}

// The folder is found whatever the case of "Doc" on disk, so the program and the service meet
// at one file.
TEST_F(FriendFileTest, TheFolderIsFoundInAnyCase) {
  std::filesystem::remove_all(home / "Doc");
  std::filesystem::create_directories(home / "doc");
  WriteBytes(home / "doc/Friends.txt", DefaultFile());
  ASSERT_TRUE(file.AddFriendGroup("work"));
  EXPECT_EQ(ReadBytes(home / "doc/Friends.txt"), Disk("<Friends>" + Empty(My()) + Empty("work") + "</Friends>\n"));
  EXPECT_FALSE(std::filesystem::exists(home / "Doc"));
}

TEST(BookmarkGroups, GroupsAndTheirBookmarksInOrder) {
  std::vector<BookmarkGroup> groups{{"stale", {}}};
  EXPECT_FALSE(LoadBookmarkGroups("", groups));
  EXPECT_TRUE(groups.empty());
  ASSERT_TRUE(LoadBookmarkGroups("<[news]><a>http://a/</a>\n<b>http://b/</b>\n</[news]>\n<[x]/>\n", groups));
  EXPECT_EQ(groups, (std::vector<BookmarkGroup>{{"news", {{"a", "http://a/"}, {"b", "http://b/"}}}, {"x", {}}}));
  EXPECT_TRUE(LoadBookmarkGroups("no elements", groups));
  EXPECT_TRUE(groups.empty());
}

}  // namespace

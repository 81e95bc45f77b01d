// The friend store: the start-up cases, the per-user files named only by a valid configured
// user id, the change log and its upload, description merging, and the locks and atomic
// replacement of the files the desktop program shares.

#include "service/command/friend_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "platform/file_lock.h"
#include "service/command/friend_change_log.h"
#include "service/command/friend_description.h"
#include "tests/service/friend_store_fixture.h"
#include "tests/support/thread_state.h"

using namespace svcxml;

namespace {

using friendtest::FriendStoreFixture;

// Puts a '\r' before each '\n', so expected texts can be written with bare newlines and still
// match the files on disk. The input must not hold "\r\n" already: "a\r\n" would become "a\r\r\n".
std::string CrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The desktop program's file with two friends in the default group and one in another.
std::string SharedList() {
  // Friend 1003 is an empty element, so a later test can watch it gain a name. Friend 2001 sits
  // outside the default group and must not show up in a log that is built from this list.
  return CrLf("<Friends>" + GBK("<*我的好友*>") + "<1002>ann</1002>\n<1003/>\n" + GBK("</*我的好友*>") +
              "\n<*work*><2001>bob</2001>\n</*work*>\n</Friends>\n");
}

// The form of a change log entry in the file, with CRLF line ends. ReadFriendsLog hands the same
// entry out with bare newlines, so expectations on its result are spelled out without this helper.
std::string Entry(const std::string& kind, const std::string& time, const std::string& uid) {
  return CrLf("<" + kind + "><time>" + time + "</time>\n<uid>" + uid + "</uid>\n</" + kind + ">\n");
}

using FriendStoreTest = FriendStoreFixture;

TEST_F(FriendStoreTest, StartUpWithOnlyTheSharedFileTakesItOverAndLogsTheDefaultGroup) {
  Write("Doc/Friends.txt", SharedList());
  store.LoadFriends();
  EXPECT_EQ(Read("Doc/1001-Friends.txt"), SharedList());
  // Taking the list over is a copy: the shared file has to keep its bytes, as the desktop program
  // goes on using it.
  EXPECT_EQ(Read("Doc/Friends.txt"), SharedList());
  // One "adding" entry per friend of the default group, all at one time, the tags as stored.
  EXPECT_EQ(Read("Doc/1001-ud-Friends.txt"), Entry("adding", Now(), "1002") + Entry("adding", Now(), "1003"));
  // The vector has a single element: both changes travel in one upload, one line each, built as
  // time, sign, uid.
  EXPECT_EQ(uploads.Texts(), std::vector<std::string>{Now() + "+1002\r\n" + Now() + "+1003\r\n"});
}

TEST_F(FriendStoreTest, StartUpWithNeitherFileWritesAnEmptyListAndNoLog) {
  store.LoadFriends();
  // An empty list is stored as a self-closing root element, not as an empty file.
  EXPECT_EQ(Read("Doc/1001-Friends.txt"), "<Friends/>\r\n");
  EXPECT_FALSE(Exists("Doc/1001-ud-Friends.txt"));
  EXPECT_FALSE(Exists("Doc/Friends.txt"));
  EXPECT_TRUE(uploads.Texts().empty());
}

TEST_F(FriendStoreTest, StartUpWithThePerUserFileCopiesItOverTheSharedOne) {
  const std::string mine =
      CrLf("<Friends>" + GBK("<*我的好友*>") + "<7>x</7>\n" + GBK("</*我的好友*>") + "\n</Friends>\n");
  struct Case {
    const char* name;
    bool hasLog;
  };
  // Both cases run in one fixture, so each pass has to set up the files again. Without removing
  // the log first, the second pass would find the one left by the first and no longer be the case
  // of a missing log.
  for (const Case c : {Case{"an existing log stays and is uploaded again", true},
                       Case{"a missing log is written from the list", false}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(home / "Doc/1001-ud-Friends.txt");
    Write("Doc/Friends.txt", SharedList());
    Write("Doc/1001-Friends.txt", mine);
    const std::string log = Entry("deling", "5", "9");
    if (c.hasLog) Write("Doc/1001-ud-Friends.txt", log);
    // The recorder lives through both passes, so the upload of this pass is counted from here
    // rather than from zero.
    const size_t before = uploads.Texts().size();
    store.LoadFriends();
    // The direction is the reverse of the first start-up: once a per-user file exists it wins, and
    // the three friends of the shared list give way to the single friend 7.
    EXPECT_EQ(Read("Doc/Friends.txt"), mine);
    EXPECT_EQ(Read("Doc/1001-Friends.txt"), mine);
    EXPECT_EQ(Read("Doc/1001-ud-Friends.txt"), c.hasLog ? log : Entry("adding", Now(), "7"));
    ASSERT_EQ(uploads.Texts().size(), before + 1);
    // An existing log is uploaded as it stands, with its own time: the "deling" entry of time 5
    // and uid 9 becomes "5-9". A rebuilt log carries the frozen time and a plus sign, here for
    // friend 7.
    EXPECT_EQ(uploads.Texts().back(), c.hasLog ? "5-9\r\n" : Now() + "+7\r\n");
  }
}

TEST_F(FriendStoreTest, NoUploadUnlessFriendsLogIsY) {
  // The setting turns off the upload alone; the log file is still written.
  config.SetString("FriendsLog", "n");
  Write("Doc/Friends.txt", SharedList());
  store.LoadFriends();
  EXPECT_TRUE(Exists("Doc/1001-ud-Friends.txt"));
  EXPECT_TRUE(uploads.Texts().empty());
}

// The configured "UID" names files: only the plain decimal of a user id is used; anything else
// leaves every friend file alone and reads as no friends.
TEST_F(FriendStoreTest, OnlyAValidPlainUidNamesTheFriendFiles) {
  // Each value breaks the rule in its own way. 30000001 is one past the largest id, 4294967297 is
  // 2^32 + 1 and would wrap to 1 in 32 bits, "00123" has a valid value but is not in plain form,
  // and the two with ".." would lead out of "Doc" if they were pasted into a path.
  const char* refused[] = {"",       "0",    "30000001", "5/../../x", "../5",      "00123",
                           "123abc", " 123", "+5",       "-5",        "4294967297"};
  for (const char* uid : refused) {
    SCOPED_TRACE(uid);
    // Starts each pass with a fresh "Doc", so the listing below shows only what this uid caused.
    std::filesystem::remove_all(home / "Doc");
    std::filesystem::create_directories(home / "Doc");
    Write("Doc/Friends.txt", SharedList());
    config.SetString("UID", uid);
    store.LoadFriends();
    // With a refused uid the writing calls report false and the read gives an empty text, so a
    // caller sees an account without friends rather than an error.
    EXPECT_FALSE(store.RecordAdded(5));
    EXPECT_FALSE(store.WriteFriends("<*a*/>\n"));
    EXPECT_FALSE(store.AppendFriendsLog(MakeFriendsLogEntry(FriendChange::kAdding, 1, "5")));
    EXPECT_EQ(store.ReadFriends(), "");
    std::vector<std::string> names;
    // Walks the whole program folder and not just "Doc": a name built from "../5" would land one
    // level higher.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
      names.push_back(std::filesystem::relative(entry.path(), home.path()).string());
    }
    // The iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Doc", "Doc/Friends.txt", "config.xml", "config.xml.lock"}));
    EXPECT_EQ(Read("Doc/Friends.txt"), SharedList());
  }
  // Both ends of the accepted range. Together with "0" and "30000001" above they pin the limits
  // exactly.
  for (const char* uid : {"1", "30000000"}) {
    config.SetString("UID", uid);
    EXPECT_TRUE(store.WriteFriends("")) << uid;
    EXPECT_TRUE(Exists(std::string("Doc/") + uid + "-Friends.txt")) << uid;
  }
}

TEST_F(FriendStoreTest, ChangeLogLinesOfAnAddedAndADeletedFriend) {
  // The friend stands in the shared file as well as in the account's list, so RecordDeleted still
  // finds 123 after RecordAdded, whichever of the two the list was last taken from.
  Write("Doc/Friends.txt",
        CrLf("<Friends>" + GBK("<*我的好友*>") + "<123>x</123>\n" + GBK("</*我的好友*>") + "\n</Friends>\n"));
  store.WriteFriends(GBK("<*我的好友*>") + "<123>x</123>\n" + GBK("</*我的好友*>") + "\n");
  ASSERT_TRUE(store.RecordAdded(123));
  // The two kinds write the id differently: an added one is padded to six digits, a deleted one
  // stays plain. So 123 gives "+000123" and then "-123", and anything that matches the two must
  // not compare the texts as they are.
  EXPECT_EQ(FriendsLogUploadText(store.ReadFriendsLog()), Now() + "+000123\r\n");
  ASSERT_TRUE(store.RecordDeleted(123));
  EXPECT_EQ(FriendsLogUploadText(store.ReadFriendsLog()), Now() + "+000123\r\n" + Now() + "-123\r\n");
  EXPECT_EQ(Read("Doc/1001-ud-Friends.txt"), Entry("adding", Now(), "000123") + Entry("deling", Now(), "123"));
  // Ids outside the range log nothing.
  EXPECT_FALSE(store.RecordAdded(0));
  // The first id past the limit; with 0 it covers both sides of the range. The log compared next
  // must still hold just the two earlier entries.
  EXPECT_FALSE(store.RecordAdded(30000001));
  EXPECT_EQ(FriendsLogUploadText(store.ReadFriendsLog()), Now() + "+000123\r\n" + Now() + "-123\r\n");
}

TEST_F(FriendStoreTest, DeleteFindsOnlyThePlainDecimalIdAndChangesNothingOtherwise) {
  // Two near misses for the lookup: "000123" has the value 123 but another tag text, and "1234"
  // begins with both 12 and 123. The id must match the whole tag as plain decimal text.
  const std::string groups = GBK("<*我的好友*>") + "<000123>x</000123>\n<1234>y</1234>\n" + GBK("</*我的好友*>") + "\n";
  store.WriteFriends(groups);
  const std::string before = Read("Doc/1001-Friends.txt");
  EXPECT_FALSE(store.RecordDeleted(123));
  EXPECT_FALSE(store.RecordDeleted(12));
  EXPECT_EQ(Read("Doc/1001-Friends.txt"), before);
  // A deletion that finds nobody must not be logged either, or the upload would report a change
  // that never took place.
  EXPECT_FALSE(Exists("Doc/1001-ud-Friends.txt"));
}

TEST_F(FriendStoreTest, DeleteRemovesTheFirstElementOfTheIdInAnyGroup) {
  // Friend 5 stands in both groups. The removal goes by the order of the text, so the one in the
  // first group goes and "two" stays.
  store.WriteFriends("<*a*><5>one</5>\n</*a*>\n<*b*><7>x</7>\n<5>two</5>\n</*b*>\n");
  // No shared file: the per-user list keeps what the removal left.
  ASSERT_TRUE(store.RecordDeleted(5));
  EXPECT_EQ(store.ReadFriends(), "<*a*></*a*>\n<*b*><7>x</7>\n<5>two</5>\n</*b*>\n");
}

// A shared file that is missing (or cannot be read) when a change is taken over leaves the
// account's list as it was instead of emptying it.
TEST_F(FriendStoreTest, AMissingSharedFileNeverEmptiesTheAccountsList) {
  store.WriteFriends("<*a*><5>one</5>\n</*a*>\n");
  const std::string before = Read("Doc/1001-Friends.txt");
  // The failed copy is reported to the caller, and the list must come through it untouched.
  EXPECT_FALSE(store.CopySharedToFriends());
  // RecordAdded still succeeds without a shared file. It does not put friend 6 into the list
  // itself, which is why the file is compared with its earlier bytes.
  EXPECT_TRUE(store.RecordAdded(6));
  EXPECT_EQ(Read("Doc/1001-Friends.txt"), before);
}

TEST_F(FriendStoreTest, AConfirmationTakesOutOnlyTheEntriesItsUploadCarried) {
  store.AppendFriendsLog(MakeFriendsLogEntry(FriendChange::kAdding, 10, "000005"));
  // The upload text is taken before the second change is logged. This plays a change that arrives
  // between an upload and its confirmation and must survive it.
  const std::string firstUpload = FriendsLogUploadText(store.ReadFriendsLog());
  store.AppendFriendsLog(MakeFriendsLogEntry(FriendChange::kDeling, 11, "6"));
  store.ClearFriendsLog(firstUpload);
  EXPECT_EQ(store.ReadFriendsLog(), "<deling><time>11</time>\n<uid>6</uid>\n</deling>\n");
  // An upload of another account's log confirms nothing here.
  store.ClearFriendsLog("12+000007\r\n");
  EXPECT_EQ(store.ReadFriendsLog(), "<deling><time>11</time>\n<uid>6</uid>\n</deling>\n");
  // A later upload that carried both entries empties it.
  store.ClearFriendsLog(firstUpload + "11-6\r\n");
  EXPECT_EQ(Read("Doc/1001-ud-Friends.txt"), "");
}

// Entries are matched through their upload lines: the first one below reads "1+000005", the second
// "2-5". Only a run at the start of the log is taken out, so confirming "2-5" alone leaves both in
// place, and a duplicated entry needs one confirmed line for each copy.
TEST(FriendChangeLog, RemoveConfirmedEntries) {
  const std::string a = "<adding><time>1</time>\n<uid>000005</uid>\n</adding>\n";
  const std::string b = "<deling><time>2</time>\n<uid>5</uid>\n</deling>\n";
  struct Case {
    std::string log;
    std::string confirmed;
    std::string rest;
  };
  const Case cases[] = {
      {a + b, "1+000005\r\n", b},
      {a + b, "1+000005\r\n2-5\r\n", ""},
      {b, "1+000005\r\n2-5\r\n", ""},  // the first entry went with an earlier confirmation
      {a + b, "2-5\r\n", a + b},       // not a leading run
      {a + a, "1+000005\r\n", a},      // the same change twice: one confirmed
      {a, "", a},
      {"", "1+000005\r\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoveConfirmedEntries(c.log, c.confirmed), c.rest) << c.log << c.confirmed;
}

TEST(FriendChangeLog, UploadLinesPutTheTimeFirstAndSignOnlyKnownKinds) {
  // In "-3-123" the first minus belongs to the time and the second is the sign of the deletion.
  // The unknown kind gets no sign, so time 4 and uid 9 run together as "49".
  EXPECT_EQ(FriendsLogUploadText(MakeFriendsLogEntry(FriendChange::kAdding, 1700000000, "000123") +
                                 MakeFriendsLogEntry(FriendChange::kDeling, -3, "123") +
                                 "<other><time>4</time>\n<uid>9</uid>\n</other>\n"),
            "1700000000+000123\r\n-3-123\r\n49\r\n");
  EXPECT_EQ(FriendsLogUploadText(""), "");
}

TEST(FriendDescription, MergeTakesOnlyKnownElementsWithinTheirRules) {
  const std::string stored = "<SID>1</SID>\n<Name>ann</Name>\n<FaceImage>3</FaceImage>\n<Statement>hi</Statement>\n";
  struct Case {
    const char* name;
    std::string received;
    std::string merged;
    int refused;
  };
  // The refused count goes by element, not by name: two bad statements count twice. Even an
  // escaped "&amp;" is refused, as no markup character may appear in a value. The text with the
  // zero byte needs its length of 17, or the string would end at "a". Names pass at 24 bytes and
  // fail at 25.
  const Case cases[] = {
      {"new values replace, missing ones are appended", "<Name>bob</Name>\n<Statement>yo</Statement>\n",
       "<SID>1</SID>\n<Name>bob</Name>\n<FaceImage>3</FaceImage>\n<Statement>yo</Statement>\n", 0},
      {"an empty element removes", "<Statement/>\n<FaceImage/>\n", "<SID>1</SID>\n<Name>ann</Name>\n", 0},
      {"unknown elements", "<Group>x</Group>\n<Evil>y</Evil>\n", stored, 2},
      {"markup in a value", "<Name>a<b</Name>\n<Statement>x&amp;y</Statement>\n<Statement>1>0</Statement>\n", stored,
       3},
      {"a zero byte", std::string("<Name>a\0b</Name>\n", 17), stored, 1},
      {"numbers that are not", "<FaceImage>12a</FaceImage>\n<SID>-1</SID>\n<SID>12345678901</SID>\n", stored, 3},
      {"too long", "<Name>" + std::string(25, 'n') + "</Name>\n<Statement>" + std::string(2049, 's') + "</Statement>\n",
       stored, 2},
      {"at the limits", "<Name>" + std::string(24, 'n') + "</Name>\n<FaceImage>65535</FaceImage>\n",
       "<SID>1</SID>\n<Name>" + std::string(24, 'n') +
           "</Name>\n<FaceImage>65535</FaceImage>\n<Statement>hi</Statement>\n",
       0},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a merge that leaves the count unset fails even where 0
    // is right.
    int refused = -1;
    EXPECT_EQ(MergeDescription(stored, c.received, &refused), c.merged) << c.name;
    EXPECT_EQ(refused, c.refused) << c.name;
  }
}

TEST_F(FriendStoreTest, AStoredDescriptionRenamesTheFriendInTheAccountsListOnly) {
  Write("Doc/Friends.txt", SharedList());
  store.LoadFriends();
  store.StoreDescription(1003,
                         "<SID>4</SID>\n<Name>carl</Name>\n<FaceImage>2</FaceImage>\n<Statement>hey</Statement>\n");
  // The description file keeps bare newlines, unlike the friend list and the change log, which are
  // stored with CRLF.
  EXPECT_EQ(Read("user/1003.desc"),
            "<SID>4</SID>\n<Name>carl</Name>\n<FaceImage>2</FaceImage>\n<Statement>hey</Statement>\n");
  // ReadFriends gives the list without its root element and with bare newlines. The empty
  // "<1003/>" has become a full element holding the new name.
  EXPECT_EQ(store.ReadFriends(), GBK("<*我的好友*>") + "<1002>ann</1002>\n<1003>carl</1003>\n" + GBK("</*我的好友*>") +
                                     "\n<*work*><2001>bob</2001>\n</*work*>\n");
  EXPECT_EQ(Read("Doc/Friends.txt"), SharedList());
  EXPECT_EQ(store.GetName(1003), "carl");

  // An empty statement removes it; a refused name renames nobody.
  store.StoreDescription(1003, "<Statement/>\n<Name>x<y</Name>\n");
  EXPECT_EQ(store.GetDescription(1003), "<SID>4</SID>\n<Name>carl</Name>\n<FaceImage>2</FaceImage>\n");
  // SetName refuses markup on its own account, so the rule also holds for a name that does not
  // come through a description.
  EXPECT_FALSE(store.SetName(1003, "a&b"));
  EXPECT_NE(store.ReadFriends().find("<1003>carl</1003>"), std::string::npos);

  // A user who is no friend gets a description and no friend element.
  store.StoreDescription(4000, "<Name>dan</Name>\n");
  EXPECT_EQ(store.GetName(4000), "dan");
  EXPECT_EQ(store.ReadFriends().find("4000"), std::string::npos);
}

TEST_F(FriendStoreTest, DescriptionsAndFriendsCachesOfValidIdsOnly) {
  // Without a stored name the id itself serves, padded to six digits: 42 gives "000042", while
  // 1234567 is longer than that and stays as it is.
  EXPECT_EQ(store.GetName(42), "000042");
  EXPECT_EQ(store.GetName(1234567), "1234567");
  EXPECT_EQ(store.GetDescription(42), "");
  EXPECT_EQ(store.GetFriendsOfFriend(42), "");
  std::filesystem::create_directories(home / "user");
  // The length of 14 carries the zero byte and "rest" into the file; the text handed out must end
  // before the zero byte.
  Write("user/42.friends", std::string("<7>x</7>\n\0rest", 14));
  EXPECT_EQ(store.GetFriendsOfFriend(42), "<7>x</7>\n");
  // Zero, the first id past the limit and the largest 32-bit value. StoreDescription drops them
  // silently, so the check is that nothing can be read back and no file appears.
  for (uint32_t uid : {0u, 30000001u, 4294967295u}) {
    store.StoreDescription(uid, "<Name>x</Name>\n");
    EXPECT_EQ(store.GetDescription(uid), "") << uid;
  }
  EXPECT_FALSE(Exists("user/0.desc"));
  EXPECT_FALSE(Exists("user/30000001.desc"));
}

// Friend commands, node workers and the uploader's confirmation run at once: no change is lost.
TEST_F(FriendStoreTest, ChangesOnSeveralThreadsAreNotLost) {
  Write("Doc/Friends.txt", SharedList());
  store.LoadFriends();
  // Start-up has already logged the two friends of the default group; these entries are the 2 in
  // the final count.
  const std::string before = store.ReadFriendsLog();
  constexpr int kThreads = 6;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // The ids run from 100 to 249 without repeats, as thread t covers the 25 ids from 100 +
        // 25t.
        store.RecordAdded(static_cast<uint32_t>(100 + t * kEach + i));
        // Every thread renames the same friend, so rewrites of the list run against the log
        // entries of the other threads.
        store.StoreDescription(1002, "<Name>n" + std::to_string(t) + "</Name>\n");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::string log = store.ReadFriendsLog();
  // The entries from start-up must still lead the log: new ones are appended, and none of the
  // rewrites may drop or reorder the old ones.
  ASSERT_EQ(log.compare(0, before.size(), before), 0);
  size_t entries = 0;
  // Stepping one character past each match keeps the search from finding it again. A lost update
  // would show as fewer than 2 + 6 * 25 = 152 entries.
  for (size_t p = 0; (p = log.find("<adding>", p)) != std::string::npos; ++p) ++entries;
  EXPECT_EQ(entries, 2u + kThreads * kEach);
}

// The desktop program rewrites "Doc/Friends.txt" under the lock of "Doc/Friends.txt.lock"; the
// store waits for it, so it takes over the finished file.
TEST_F(FriendStoreTest, TakingTheSharedFileOverWaitsForTheDesktopProgramsLock) {
  Write("Doc/Friends.txt", SharedList());
  platform::FileLock desktop;
  ASSERT_TRUE(desktop.Lock((home / "Doc/Friends.txt")));
  std::atomic<bool> finished{false};
  std::atomic<pid_t> workerId{0};
  std::thread worker([&] {
    // The id is published before the copy starts, because the copy blocks and the main thread
    // needs the id to look at this thread's system call.
    workerId = testsupport::CurrentThreadId();
    store.CopySharedToFriends();
    finished = true;
  });
  // These checks must not be ASSERTs: returning early would destroy a thread that is still
  // joinable, which ends the whole process.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return workerId != 0; }));
  EXPECT_TRUE(testsupport::WaitUntilInSyscall(::getpid(), workerId, {SYS_flock})) << "the store waits for the lock";
  EXPECT_FALSE(finished);
  const std::string changed =
      CrLf("<Friends>" + GBK("<*我的好友*>") + "<9>new</9>\n" + GBK("</*我的好友*>") + "\n</Friends>\n");
  // The file changes while the worker waits. The new text can only arrive in the account's list if
  // the store reads after it has the lock, not before.
  Write("Doc/Friends.txt", changed);
  desktop.Unlock();
  worker.join();
  EXPECT_EQ(Read("Doc/1001-Friends.txt"), changed);
}

// "Doc/Friends.txt" is replaced, never rewritten in place: a reader that opened it before sees the
// old text whole.
TEST_F(FriendStoreTest, TheSharedFileIsReplacedAtomically) {
  Write("Doc/Friends.txt", SharedList());
  const std::string mine = CrLf("<Friends>" + GBK("<*我的好友*/>") + "\n</Friends>\n");
  Write("Doc/1001-Friends.txt", mine);
  // The open descriptor stays tied to the old file even after another one takes over its name, so
  // it shows whether the old bytes were touched.
  const int reader = ::open((home / "Doc/Friends.txt").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  const ino_t before = Inode("Doc/Friends.txt");
  store.LoadFriends();
  EXPECT_NE(Inode("Doc/Friends.txt"), before);
  // The buffer has ten bytes to spare, so a text that had grown would show up instead of being cut
  // to the expected length.
  std::string seen(SharedList().size() + 10, '\0');
  seen.resize(static_cast<size_t>(::pread(reader, seen.data(), seen.size(), 0)));
  ::close(reader);
  EXPECT_EQ(seen, SharedList());
  EXPECT_EQ(Read("Doc/Friends.txt"), mine);
  // Replacing a file goes through a second one, and none may stay behind: only the shared file,
  // its lock and the files of account 1001 are allowed here.
  for (const auto& entry : std::filesystem::directory_iterator(home / "Doc")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "Friends.txt" || name == "Friends.txt.lock" || name.rfind("1001-", 0) == 0) << name;
  }
}

}  // namespace

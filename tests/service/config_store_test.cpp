/*
 * Exercises ConfigStore against a real config.xml in a temporary folder named by VORN_HOME. A test
 * plants bytes with ConfigFile and WriteBytes, drives the store, then compares both what the
 * getters return and what is on disk, read back raw with ReadBytes or through Body. The file is
 * the meeting point: second stores, forked children and in-place edits change it, and the store
 * under test has to notice on its next get. Damage, an unusable folder, lack of descriptors and
 * killed writers are made for real, with the log captured where a message is expected.
 */
#include "service/foundation/config_store.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "tests/support/file_bytes.h"
#include "tests/support/kill_at_random.h"
#include "tests/support/log_capture.h"
#include "tests/support/no_free_descriptors.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;

namespace {

using testsupport::ReadBytes;

using testsupport::WriteBytes;

// A configuration file as the desktop program or an older service might have left it.
std::string ConfigFile(const std::string& body, const std::string& lineEnd = "\r\n") {
  // Bodies are written with a bare \n, which the loop below turns into lineEnd; a body that
  // already held \r\n would come out as \r\r\n.
  std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" ?><Configuration>" + body + "</Configuration>\n";
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += lineEnd;
    else
      out += c;
  }
  return out;
}

// What the configuration text of the file holds (line ends normalised).
std::string Body(const std::string& path) {
  // Dropping each CR lets values that span lines, such as a friend list, be compared with literals
  // that use \n, whichever line end the file has.
  std::string text;
  for (char c : ReadBytes(path))
    if (c != '\r') text += c;
  return XmlGetValue(text, "Configuration");
}

// Tells a replaced file from the one that was there: a new file renamed over the path has another
// inode, while a write in place keeps it. The struct starts zeroed, so a failed stat gives 0.
ino_t Inode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// Member order matters: the folder exists first, then VORN_HOME points at it, and the store is
// built last, because its constructor already works on that folder. Each test gets a fresh set, so
// none sees another's file.
class ConfigStoreTest : public ::testing::Test {
 protected:
  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  std::string path = home / "config.xml";
  ConfigStore store;
};

// Load tells the two cases apart by its result: false when it had to create the file, true when it
// read one. The default is compared as raw bytes, so line ends and encoding count too.
TEST_F(ConfigStoreTest, FirstRunWritesTheBuiltInDefaultByteForByteWithMode0600) {
  testsupport::StartLogCapture();
  EXPECT_FALSE(store.Load());
  std::string console = testsupport::TakeLogCapture();
  // The log carries GBK bytes, so the expected text is converted before the search.
  EXPECT_NE(console.find(GBK("无法打开配置文件.") + ConfigStore::FilePath() + GBK(",重新创建配置文件")),
            std::string::npos);
  EXPECT_EQ(ReadBytes(path), ReadBytes(VORN_TEST_DATA_DIR "/config_default.xml"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(store.Load()) << "the second load reads the file it wrote";
}

TEST_F(ConfigStoreTest, CurrentVersionIsReadWithoutWriting) {
  WriteBytes(path, ConfigFile("<Version>806</Version>\n<UID>77</UID>\n"));
  // Taken after WriteBytes, so only what the store does from here on can change it.
  const ino_t before = Inode(path);
  EXPECT_TRUE(store.Load());
  EXPECT_EQ(store.GetInt("UID"), 77);
  EXPECT_EQ(store.GetString("AdminPort"), "") << "a current file is not completed with defaults";
  EXPECT_EQ(Inode(path), before) << "no get rewrites a current file";
}

// Version 700 is below the current 806, so the file is completed and rewritten: UserSvr goes back
// to its default, AdminPort and the account keys keep the user's values, and absent local keys
// such as LimitBPS appear.
TEST_F(ConfigStoreTest, UpgradeKeepsTheUsersLocalKeysAndRestoresServerKeys) {
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    SCOPED_TRACE(lineEnd.size() == 2 ? "CR LF file" : "LF file");
    WriteBytes(path,
               ConfigFile("<Version>700</Version>\n <UserSvr>old.example</UserSvr>\n<AdminPort>4000</AdminPort>\n"
                          "<UID>123</UID>\n<Pwd>c2VjcmV0</Pwd>\n<Card>QUJD</Card>\n<PubRoot>/srv/share</PubRoot>\n",
                          lineEnd));
    EXPECT_TRUE(store.Load());
    const std::string body = Body(path);
    EXPECT_EQ(XmlGetValue(body, "Version"), "806");
    EXPECT_EQ(XmlGetValue(body, "UserSvr"), "127.0.0.1");
    EXPECT_EQ(XmlGetValue(body, "AdminPort"), "4000");
    EXPECT_EQ(XmlGetValue(body, "UID"), "123");
    EXPECT_EQ(XmlGetValue(body, "Pwd"), "c2VjcmV0");
    EXPECT_EQ(XmlGetValue(body, "Card"), "QUJD");
    EXPECT_EQ(XmlGetValue(body, "PubRoot"), "/srv/share");
    EXPECT_EQ(XmlGetValue(body, "LimitBPS"), "1024000") << "a missing local key is added";
    EXPECT_NE(XmlGetValue(XmlGetValue(body, "FileTypes"), "Type10"), "");
    EXPECT_EQ(XmlGetValue(body, "Friends"), "") << "no friend list appears from nowhere";
  }
}

// The cases sit on the boundary: 599 is moved and 600 is not, and a file without a Version counts
// as older than 600. All of them end at version 806 with the UID kept.
TEST_F(ConfigStoreTest, FriendsOfVersionsBelow600MoveIntoTheDefaultGroup) {
  struct Case {
    std::string versionElement;
    bool migrated;
  };
  const Case cases[] = {{"<Version>599</Version>\n", true},
                        {"", true},
                        {"<Version>600</Version>\n", false},
                        {"<Version>700</Version>\n", false}};
  const std::string friends = "<1001>ann</1001>\n<1002>bob</1002>\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.versionElement);
    WriteBytes(path, ConfigFile(c.versionElement + "<Friends>" + friends + "</Friends>\n<UID>5</UID>\n"));
    store.Load();
    const std::string body = Body(path);
    // The group's element name includes the asterisks and is in GBK, like the file.
    const std::string group = XmlGetValue(XmlGetValue(body, "Friends"), GBK("*我的好友*"));
    if (c.migrated) {
      // The old list is wrapped, not rebuilt: the group holds exactly the text that stood directly
      // in Friends.
      EXPECT_EQ(group, friends);
    } else {
      EXPECT_EQ(group, "");
      EXPECT_EQ(XmlGetValue(body, "Friends"), friends);
    }
    EXPECT_EQ(XmlGetValue(body, "Version"), "806");
    EXPECT_EQ(XmlGetValue(body, "UID"), "5");
  }
}

TEST_F(ConfigStoreTest, EmptyValueRemovesTheKeyAndNegativeNumbersStoreTheirUnsignedText) {
  store.Load();
  ASSERT_TRUE(store.SetString("Email", "ann@example.org"));
  EXPECT_EQ(store.GetString("Email"), "ann@example.org");
  ASSERT_TRUE(store.SetString("Email", ""));
  // Searching the raw bytes for the bare name shows that no tag of the element is left, not even
  // an empty pair.
  EXPECT_EQ(ReadBytes(path).find("Email"), std::string::npos);
  EXPECT_EQ(store.GetString("Email"), "");
  EXPECT_EQ(store.GetInt("Email"), 0);

  // -1 is written as 4294967295, which is 2^32 - 1, and GetInt turns the same 32 bits back into
  // -1.
  ASSERT_TRUE(store.SetInt("LastDirSize", -1));
  EXPECT_NE(ReadBytes(path).find("<LastDirSize>4294967295</LastDirSize>\r\n"), std::string::npos);
  EXPECT_EQ(store.GetInt("LastDirSize"), -1) << "the stored text reads back as the same 32-bit pattern";
  EXPECT_FALSE(store.SetString("", "x")) << "an empty key stores nothing";
}

TEST_F(ConfigStoreTest, ChangeWrittenByAnotherProcessIsSeenOnTheNextGet) {
  store.Load();
  // This get puts the old text in the store's memory, so the later gets must notice the change
  // without a call to Load.
  EXPECT_EQ(store.GetInt("UID"), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child inherits VORN_HOME and so writes the same file. It leaves by _exit, with the
    // result as its status, so that it neither runs on into the rest of the test nor cleans up the
    // parent's folder.
    ConfigStore other;
    ::_exit(other.SetString("UID", "4321") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(store.GetInt("UID"), 4321);

  // The desktop program edits single elements in place and may write LF line ends.
  std::string edited = ReadBytes(path);
  // 15 is the length of <UID>4321</UID>.
  edited.replace(edited.find("<UID>4321</UID>"), 15, "<UID>99</UID>");
  std::string lf;
  for (char c : edited)
    if (c != '\r') lf += c;
  WriteBytes(path, lf);
  EXPECT_EQ(store.GetInt("UID"), 99);
}

// Every set reads the whole text, changes one key and writes it all back. Were two of these to
// overlap, the later write would carry an outdated text and drop the other process's key, so all
// 80 keys must be there at the end.
TEST_F(ConfigStoreTest, TwoProcessesWritingAtOnceLoseNoChange) {
  store.Load();
  const int kKeys = 40;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ConfigStore other;
    bool ok = true;
    // The call stands before ok in the condition, so one failure does not skip the remaining
    // writes.
    for (int i = 0; i < kKeys; ++i) ok = other.SetString("Child" + std::to_string(i), "c") && ok;
    ::_exit(ok ? 0 : 1);
  }
  // Runs before waitpid so that both processes write at the same time; EXPECT rather than ASSERT
  // lets the loop go on to the point where the child is reaped.
  for (int i = 0; i < kKeys; ++i) EXPECT_TRUE(store.SetString("Parent" + std::to_string(i), "p"));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string body = Body(path);
  for (int i = 0; i < kKeys; ++i) {
    EXPECT_EQ(XmlGetValue(body, "Child" + std::to_string(i)), "c") << i;
    EXPECT_EQ(XmlGetValue(body, "Parent" + std::to_string(i)), "p") << i;
  }
}

TEST_F(ConfigStoreTest, UnreadableFileIsKeptAsideInsteadOfLosingTheUsersKeys) {
  const std::string good = ConfigFile("<Version>806</Version>\n<UID>123456</UID>\n<Card>QUJD</Card>\n");
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The cut of 20 bytes takes the final line end (2), </Configuration> (16) and the line end
  // before it (2). The UID and Card elements stay whole, yet without the closing tag the file
  // counts as damaged.
  const Case cases[] = {{"truncated", good.substr(0, good.size() - 20)},
                        {"garbage", std::string("\x01\x02\xff garbage <UID>1</UID>", 24)},
                        {"empty", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder of its own for each case keeps the name config.xml.bad free; in a shared one the
    // next case would get another name.
    testsupport::TempDir dir;
    testsupport::ScopedEnv here("VORN_HOME", dir.path());
    WriteBytes(dir / "config.xml", c.bytes);
    ConfigStore fresh;
    testsupport::StartLogCapture();
    // No Load comes first: the get itself finds the damage, moves the file aside, writes the
    // default and answers from that.
    EXPECT_EQ(fresh.GetInt("UID"), 0);
    const std::string console = testsupport::TakeLogCapture();
    EXPECT_EQ(ReadBytes(dir / "config.xml.bad"), c.bytes) << "the damaged file is kept as it was";
    EXPECT_NE(console.find("config.xml.bad"), std::string::npos) << console;
    EXPECT_EQ(ReadBytes(dir / "config.xml"), ReadBytes(VORN_TEST_DATA_DIR "/config_default.xml"));
  }
  // A second damaged file does not replace the first one kept aside.
  WriteBytes(path + ".bad", "first");
  // With .bad already taken, the next damaged file goes to .bad2, so the earliest copy survives.
  WriteBytes(path, "second");
  testsupport::StartLogCapture();
  store.Load();
  testsupport::TakeLogCapture();
  EXPECT_EQ(ReadBytes(path + ".bad"), "first");
  EXPECT_EQ(ReadBytes(path + ".bad2"), "second");
}

TEST_F(ConfigStoreTest, FailedWriteIsReported) {
  WriteBytes(home / "not-a-folder", "x");
  // VORN_HOME names a regular file, so nothing can be created beneath it; unlike a folder without
  // write permission, this also stops a test run as root.
  testsupport::ScopedEnv broken("VORN_HOME", home / "not-a-folder");
  ConfigStore nowhere;
  testsupport::StartLogCapture();
  EXPECT_FALSE(nowhere.SetString("UID", "1"));
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_NE(console.find("config.xml could not be written"), std::string::npos) << console;
}

// The version is already current, so it is Reload and not an upgrade that puts UserSvr back and
// adds the absent HeartSvrFunPort. An upgrade would also have added LimitBPS.
TEST_F(ConfigStoreTest, ReloadRestoresServerKeysButLeavesLocalKeysAlone) {
  WriteBytes(path, ConfigFile("<Version>806</Version>\n<UserSvr>old.example</UserSvr>\n<AdminPort>4000</AdminPort>\n"));
  store.Reload();
  const std::string body = Body(path);
  EXPECT_EQ(XmlGetValue(body, "UserSvr"), "127.0.0.1");
  EXPECT_EQ(XmlGetValue(body, "HeartSvrFunPort"), "30611");
  EXPECT_EQ(XmlGetValue(body, "AdminPort"), "4000");
  EXPECT_FALSE(XmlFindElement(body, "LimitBPS")) << "local defaults are not added by a reload";
}

TEST_F(ConfigStoreTest, PeekingAtTheServerHostsNeverWrites) {
  // Called without a store; with no file there yet, the hosts come from the built-in defaults.
  std::vector<std::string> hosts = ConfigStore::PeekServerHosts();
  EXPECT_FALSE(hosts.empty());
  // rfind with position 0 matches only at the start, so this is a prefix test.
  for (const auto& host : hosts) EXPECT_EQ(host.rfind("127.0.0.", 0), 0u) << host << ": this machine";
  EXPECT_FALSE(std::ifstream(path).good()) << "a missing file is not created";

  WriteBytes(path, ConfigFile("<Version>806</Version>\n<HeartSvr>10.1.2.3</HeartSvr>\n"));
  hosts = ConfigStore::PeekServerHosts();
  EXPECT_NE(std::find(hosts.begin(), hosts.end(), "10.1.2.3"), hosts.end());
}

TEST_F(ConfigStoreTest, EveryRewriteLeavesTheFileReadableByItsOwnerOnly) {
  for (const mode_t mode : {0644, 0666, 0640, 0600}) {
    // The trace prints the mode in decimal: 0644 shows as 420.
    SCOPED_TRACE(mode);
    WriteBytes(path, ConfigFile("<Version>806</Version>\n<Pwd>c2VjcmV0</Pwd>\n<Card>QUJD</Card>\n"));
    // Set explicitly, since the mode a new file gets depends on the umask and the round before
    // left the file at 0600.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(store.SetString("UID", "5"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds the password and the card";
  }
}

// The text stays in memory while the file is unchanged: a get does not even open the file. A
// change, in place or by replacing the file, is seen by the next get.
TEST_F(ConfigStoreTest, UnchangedFileIsNotReadAgainAndAChangeIsSeenAtOnce) {
  store.SetTimeGrainMs(0);  // this file system keeps fine times
  WriteBytes(path, ConfigFile("<Version>806</Version>\n<UID>4321</UID>\n"));
  EXPECT_EQ(store.GetInt("UID"), 4321);

  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Added after the first get, whose own opening must not count. A stat raises no IN_OPEN, so the
  // store may still check the file for changes.
  ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(store.GetString("UID"), "4321");
  char events[4096];
  // IN_NONBLOCK makes this return -1 at once when no event is queued; otherwise the passing case
  // would hang here.
  const ssize_t got = ::read(watch, events, sizeof events);
  EXPECT_LE(got, 0) << "config.xml was opened again although it did not change";
  ::close(watch);

  // Edited in place with the same size, at once.
  std::string edited = ReadBytes(path);
  // Both elements are 15 characters long, so the file size gives no hint of the change.
  edited.replace(edited.find("<UID>4321</UID>"), 15, "<UID>1234</UID>");
  WriteBytes(path, edited);
  EXPECT_EQ(store.GetInt("UID"), 1234);
  // Replaced by another process.
  ConfigStore other;
  ASSERT_TRUE(other.SetString("UID", "77"));
  EXPECT_EQ(store.GetInt("UID"), 77);
}

TEST_F(ConfigStoreTest, FileLargerThanAnyConfigurationIsKeptAside) {
  // The padding alone is as long as the limit, so the elements around it push the file over. Its
  // structure is whole; size is the sole reason it is set aside.
  const std::string huge = ConfigFile("<Version>806</Version>\n<UID>123</UID>\n<Pad>" +
                                      std::string(ConfigStore::kMaxFileBytes, 'x') + "</Pad>\n");
  WriteBytes(path, huge);
  testsupport::StartLogCapture();
  EXPECT_EQ(store.GetInt("UID"), 0);
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_NE(console.find("config.xml.bad"), std::string::npos) << console;
  EXPECT_EQ(ReadBytes(path + ".bad"), huge) << "kept as it was";
  EXPECT_EQ(ReadBytes(path), ReadBytes(VORN_TEST_DATA_DIR "/config_default.xml"));
}

// A file that is there but cannot be opened now (no descriptor left) is no damaged file: it is
// neither moved aside nor overwritten, and is read once it can be.
TEST_F(ConfigStoreTest, FileThatCannotBeOpenedNowIsLeftAlone) {
  const std::string bytes = ConfigFile("<Version>806</Version>\n<UID>123</UID>\n");
  WriteBytes(path, bytes);
  testsupport::StartLogCapture();
  {
    // Confined to this block because the checks after it open files themselves.
    testsupport::NoFreeDescriptors none;
    EXPECT_EQ(store.GetInt("UID"), 0);
    EXPECT_FALSE(store.SetString("Email", "a@b"));
  }
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_NE(console.find("config.xml cannot be read now"), std::string::npos) << console;
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_FALSE(std::ifstream(path + ".bad").good());
  // The same store object reads the file now, so the failed attempt was not remembered as an empty
  // configuration.
  EXPECT_EQ(store.GetInt("UID"), 123);
}

TEST_F(ConfigStoreTest, TemporariesOfKilledWritersAreRemovedAtStart) {
  // A process that has ended: its id is free.
  const pid_t gone = ::fork();
  // The child ends at once, and the waitpid below is needed as well: until it is reaped, an ended
  // process still holds its id and would look alive.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  // A temporary's name is config.xml.tmp, the writer's process id, a dash and a number; the id
  // decides whether it may go. The parent and this process are both running, so theirs must stay.
  const std::string stale = path + ".tmp" + std::to_string(gone) + "-3";
  const std::string running = path + ".tmp" + std::to_string(::getppid()) + "-0";
  const std::string mine = path + ".tmp" + std::to_string(::getpid()) + "-7";
  // Near misses that must survive: an id that is no number, a file kept aside, and a temporary of
  // another file although its writer is gone.
  const std::string others[] = {path + ".tmpx-1", path + ".bad", home / "other.xml.tmp" + std::to_string(gone) + "-1"};
  for (const std::string& name : {stale, running, mine}) WriteBytes(name, "<Pwd>c2VjcmV0</Pwd>");
  for (const std::string& name : others) WriteBytes(name, "x");
  // Building the store is enough to clear them; neither Load nor a get is called.
  ConfigStore starting;
  EXPECT_FALSE(std::ifstream(stale).good()) << "left by a writer that was killed";
  EXPECT_TRUE(std::ifstream(running).good()) << "a running writer's";
  EXPECT_TRUE(std::ifstream(mine).good());
  for (const std::string& name : others) EXPECT_TRUE(std::ifstream(name).good()) << name;
}

// A writer killed at any moment leaves the old file or the new one, never an empty or mixed one;
// the temporaries it leaves are gone at the next start.
TEST_F(ConfigStoreTest, WriterKilledAtRandomMomentsLeavesACompleteFile) {
  ASSERT_TRUE(store.SetString("Counter", "0"));
  // The pattern for every later state: the writers change nothing but Counter, so the whole file
  // can be predicted from its value.
  const std::string first = ReadBytes(path);
  const auto expected = [&](const std::string& counter) {
    std::string bytes = first;
    // 20 is the length of <Counter>0</Counter>.
    bytes.replace(bytes.find("<Counter>0</Counter>"), 20, "<Counter>" + counter + "</Counter>");
    return bytes;
  };
  const int rounds = testsupport::KillWriterAtRandom(
      [](int round, const std::function<void()>& wrote) {
        ConfigStore writer;
        // Each round counts from its own base: round 0 from 100000, round 2 from 300000. The loop
        // has no end of its own; the kill stops it.
        for (int n = (round + 1) * 100000;; ++n) {
          // Reports a write only after SetString returned true, so a reported value must already
          // be in the file.
          if (writer.SetString("Counter", std::to_string(n))) wrote();
        }
      },
      [&](int round) {
        const std::string bytes = ReadBytes(path);
        const std::string counter = XmlGetValue(Body(path), "Counter");
        // The counter is taken from the file and the rest rebuilt around it, so a cut, empty or
        // mixed file differs somewhere. ASSERT ends only this lambda, not the test.
        ASSERT_EQ(bytes, expected(counter)) << "round " << round;
        // Dividing gives the round back: 300017 / 100000 is 3, which is round 2 plus 1. A value
        // left from the round before would give 2. This holds while a round makes fewer than
        // 100000 writes.
        EXPECT_EQ(StringToUInt(counter) / 100000, static_cast<uint32_t>(round + 1))
            << "round " << round << ": the write the writer reported is in the file";
      },
      60);
  EXPECT_EQ(rounds, 60);
  // The killed writers are gone by now, so this constructor clears whatever temporaries they left.
  ConfigStore starting;
  for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
    EXPECT_EQ(entry.path().filename().string().find("config.xml.tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace

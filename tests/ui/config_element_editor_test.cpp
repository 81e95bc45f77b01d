#include "ui/core/config_element_editor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/file_lock.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_state.h"

namespace {

const std::string kProlog = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n";

using testsupport::WriteBytes;

class ConfigElementEditorTest : public ::testing::Test {
 protected:
  std::string Config() const { return dir_ / "config.xml"; }
  testsupport::TempDir dir_;
};

TEST_F(ConfigElementEditorTest, UpdateAppendsTheElementAtTheEndOfConfiguration) {
  WriteBytes(Config(), kProlog + "<Configuration>\r\n<A>1</A>\r\n</Configuration>\r\n");
  EXPECT_TRUE(UpdateConfigElement(Config(), "B", "2"));
  EXPECT_EQ(testsupport::ReadBytes(Config()),
            kProlog + "<Configuration>\r\n<A>1</A>\r\n<B>2</B>\r\n</Configuration>\r\n");

  // An existing element moves to the end; an empty value keeps both tags.
  EXPECT_TRUE(UpdateConfigElement(Config(), "A", ""));
  EXPECT_EQ(testsupport::ReadBytes(Config()),
            kProlog + "<Configuration>\r\n<B>2</B>\r\n<A></A>\r\n</Configuration>\r\n");
}

TEST_F(ConfigElementEditorTest, UpdateLeavesAFileWithoutConfigurationAlone) {
  const std::string broken = kProlog + "<Configuration>\r\n<A>1</A>\r\n";
  WriteBytes(Config(), broken);
  EXPECT_FALSE(UpdateConfigElement(Config(), "B", "2"));
  EXPECT_EQ(testsupport::ReadBytes(Config()), broken);

  const std::string reversed = "</Configuration>\r\n<Configuration>\r\n";
  WriteBytes(Config(), reversed);
  EXPECT_FALSE(UpdateConfigElement(Config(), "B", "2"));
  EXPECT_EQ(testsupport::ReadBytes(Config()), reversed);

  EXPECT_FALSE(UpdateConfigElement(dir_ / "missing.xml", "B", "2"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.xml"));
}

// A line of 256 characters or more (a long share path, the log-in card) used to end the reading,
// and the rewrite dropped it and every key after it.
TEST_F(ConfigElementEditorTest, LongLinesSurviveAnUpdate) {
  const std::string longPath(300, 'p');
  const std::string card(4000, 'C');
  WriteBytes(Config(), kProlog + "<Configuration>\r\n<UID>7</UID>\r\n<MAP>\r\n<a>" + longPath +
                           "</a>\r\n</MAP>\r\n<Card>" + card + "</Card>\r\n<Pwd>secret</Pwd>\r\n</Configuration>\r\n");
  EXPECT_TRUE(UpdateConfigElement(Config(), "ISAUTOLOGIN", "1"));
  EXPECT_EQ(testsupport::ReadBytes(Config()),
            kProlog + "<Configuration>\r\n<UID>7</UID>\r\n<MAP>\r\n<a>" + longPath + "</a>\r\n</MAP>\r\n<Card>" + card +
                "</Card>\r\n<Pwd>secret</Pwd>\r\n<ISAUTOLOGIN>1</ISAUTOLOGIN>\r\n</Configuration>\r\n");
}

// The file is replaced, never rewritten in place: a reader that opened it before sees the whole
// old text, and a file holding secrets keeps its mode.
TEST_F(ConfigElementEditorTest, TheFileIsReplacedAtomically) {
  const std::string before = kProlog + "<Configuration>\r\n<Pwd>secret</Pwd>\r\n</Configuration>\r\n";
  WriteBytes(Config(), before);
  ::chmod(Config().c_str(), 0600);
  const int reader = ::open(Config().c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(UpdateConfigElement(Config(), "ISAUTOLOGIN", "0"));
  std::string seen(before.size() + 64, '\0');
  seen.resize(static_cast<size_t>(::pread(reader, seen.data(), seen.size(), 0)));
  ::close(reader);
  EXPECT_EQ(seen, before);
  struct stat st {};
  ASSERT_EQ(::stat(Config().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "config.xml" || name == "config.xml.lock") << name;
  }
}

// The service rewrites config.xml under an flock on "config.xml.lock"; the editor waits for it,
// so the service's change is not overwritten by a text read before it.
TEST_F(ConfigElementEditorTest, UpdateWaitsForTheServicesLock) {
  WriteBytes(Config(), kProlog + "<Configuration>\r\n<UID>7</UID>\r\n</Configuration>\r\n");
  platform::FileLock serviceLock;
  ASSERT_TRUE(serviceLock.Lock(Config()));

  std::atomic<bool> finished{false};
  std::atomic<pid_t> uiId{0};
  std::thread ui([&] {
    uiId = testsupport::CurrentThreadId();
    UpdateConfigElement(Config(), "ISAUTOLOGIN", "1");
    finished = true;
  });
  // The service, holding the lock, reads, changes and writes the file while the editor waits.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return uiId != 0; }));
  EXPECT_TRUE(testsupport::WaitUntilInSyscall(::getpid(), uiId, {SYS_flock}));
  EXPECT_FALSE(finished);
  WriteBytes(Config(), kProlog + "<Configuration>\r\n<UID>7</UID>\r\n<Pwd>new</Pwd>\r\n</Configuration>\r\n");
  serviceLock.Unlock();
  ui.join();

  EXPECT_EQ(testsupport::ReadBytes(Config()), kProlog +
                                                  "<Configuration>\r\n<UID>7</UID>\r\n<Pwd>new</Pwd>\r\n"
                                                  "<ISAUTOLOGIN>1</ISAUTOLOGIN>\r\n</Configuration>\r\n");
}

// A write that fails is reported as a failure, not as success.
TEST_F(ConfigElementEditorTest, AFailedWriteIsReported) {
  WriteBytes(Config(), kProlog + "<Configuration>\r\n<UID>7</UID>\r\n</Configuration>\r\n");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No file may grow beyond 16 bytes in the child, so the new text cannot be written.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(UpdateConfigElement(Config(), "ISAUTOLOGIN", "1") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testsupport::ReadBytes(Config()), kProlog + "<Configuration>\r\n<UID>7</UID>\r\n</Configuration>\r\n");
}

TEST_F(ConfigElementEditorTest, SetConfigFileElement) {
  const std::string path = dir_ / "configInfo8.vrx";
  EXPECT_FALSE(SetConfigFileElement(path, "OUREMAIL", "a@b.test"));
  WriteBytes(path, "");
  EXPECT_FALSE(SetConfigFileElement(path, "OUREMAIL", "a@b.test"));
  EXPECT_EQ(testsupport::ReadBytes(path), "");
  std::filesystem::remove(path);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));  // nothing made for a missing file

  WriteBytes(path, "<OUREMAIL>old</OUREMAIL>\r\n<STARTAD>" + std::string(400, 's') + "</STARTAD>\r\n<BOOKMARKS/>\r\n");
  EXPECT_TRUE(SetConfigFileElement(path, "OUREMAIL", "a@b.test"));
  EXPECT_EQ(testsupport::ReadBytes(path),
            "<STARTAD>" + std::string(400, 's') + "</STARTAD>\r\n<BOOKMARKS/>\r\n<OUREMAIL>a@b.test</OUREMAIL>\r\n");

  // A value holding element text would write other keys: refused, the file as it was.
  const std::string before = testsupport::ReadBytes(path);
  for (const std::string& value : {std::string("x</STARTAD><WEBROOTURL1>http://evil.test/</WEBROOTURL1><STARTAD>"),
                                   std::string("a<b"), std::string("a>b")}) {
    EXPECT_FALSE(SetConfigFileElement(path, "STARTAD", value)) << value;
    EXPECT_EQ(testsupport::ReadBytes(path), before) << value;
  }
}

TEST_F(ConfigElementEditorTest, MergeConfigFile) {
  const std::string target = Config();
  const std::string source = dir_ / "updateconfig.xml";
  const std::string original = kProlog + "<Configuration>\r\n<A>1</A>\r\n</Configuration>\r\n";

  // A source without elements, or one that starts with a prolog, leaves the target's text as it is.
  for (const std::string& text : {std::string("just text\r\n"), kProlog + "<A>9</A>\r\n"}) {
    WriteBytes(target, original);
    WriteBytes(source, text);
    EXPECT_TRUE(MergeConfigFile(source, target)) << text;
    EXPECT_EQ(testsupport::ReadBytes(target), original) << text;
  }

  // A source that wraps its elements in "Configuration" replaces the target's whole element.
  WriteBytes(target, original);
  WriteBytes(source, "<Configuration>\r\n<B>2</B>\r\n</Configuration>\r\n");
  EXPECT_TRUE(MergeConfigFile(source, target));
  EXPECT_EQ(testsupport::ReadBytes(target), kProlog + "\r\n<Configuration>\r\n<B>2</B>\r\n</Configuration>\r\n");

  // Flat elements each replace the first of their name and land at the end, each after a line feed.
  WriteBytes(target, "<A>1</A>\r\n<B>2</B>\r\n");
  WriteBytes(source, "<A>7</A>\r\n<C>3</C>\r\n");
  EXPECT_TRUE(MergeConfigFile(source, target));
  EXPECT_EQ(testsupport::ReadBytes(target), "<B>2</B>\r\n<A>7</A>\r\n\r\n<C>3</C>\r\n");

  EXPECT_FALSE(MergeConfigFile(dir_ / "missing.xml", target));
  WriteBytes(source, "<A>7</A>\r\n");
  EXPECT_FALSE(MergeConfigFile(source, dir_ / "missing.xml"));
}

}  // namespace

#include "service/foundation/config_store.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;

namespace {

using testsupport::ReadBytes;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A configuration file as the desktop program or an older service might have left it.
std::string ConfigFile(const std::string& body, const std::string& lineEnd = "\r\n") {
  std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" ?><Configuration>" + body + "</Configuration>\n";
  std::string out;
  for (char c : text) {
    if (c == '\n') out += lineEnd;
    else out += c;
  }
  return out;
}

// What the configuration text of the file holds (line ends normalised).
std::string Body(const std::string& path) {
  std::string text;
  for (char c : ReadBytes(path))
    if (c != '\r') text += c;
  return XmlGetValue(text, "Configuration");
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

class ConfigStoreTest : public ::testing::Test {
 protected:
  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  std::string path = home / "config.xml";
  ConfigStore store;
};

TEST_F(ConfigStoreTest, FirstRunWritesTheBuiltInDefaultByteForByteWithMode0600) {
  testsupport::StartLogCapture();
  EXPECT_FALSE(store.Load());
  std::string console = testsupport::TakeLogCapture();
  EXPECT_NE(console.find(GBK("无法打开配置文件.") + ConfigStore::FilePath() + GBK(",重新创建配置文件")),
            std::string::npos);
  EXPECT_EQ(ReadBytes(path), ReadBytes(VORN_TEST_DATA_DIR "/config_default.xml"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(store.Load()) << "the second load reads the file it wrote";
}

TEST_F(ConfigStoreTest, CurrentVersionIsReadWithoutWriting) {
  WriteBytes(path, ConfigFile("<Version>806</Version>\n<UID>77</UID>\n"));
  const ino_t before = Inode(path);
  EXPECT_TRUE(store.Load());
  EXPECT_EQ(store.GetInt("UID"), 77);
  EXPECT_EQ(store.GetString("AdminPort"), "") << "a current file is not completed with defaults";
  EXPECT_EQ(Inode(path), before) << "no get rewrites a current file";
}

TEST_F(ConfigStoreTest, UpgradeKeepsTheUsersLocalKeysAndRestoresServerKeys) {
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    SCOPED_TRACE(lineEnd.size() == 2 ? "CR LF file" : "LF file");
    WriteBytes(path, ConfigFile("<Version>700</Version>\n <UserSvr>old.example</UserSvr>\n<AdminPort>4000</AdminPort>\n"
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
    const std::string group = XmlGetValue(XmlGetValue(body, "Friends"), GBK("*我的好友*"));
    if (c.migrated) {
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
  EXPECT_EQ(ReadBytes(path).find("Email"), std::string::npos);
  EXPECT_EQ(store.GetString("Email"), "");
  EXPECT_EQ(store.GetInt("Email"), 0);

  ASSERT_TRUE(store.SetInt("LastDirSize", -1));
  EXPECT_NE(ReadBytes(path).find("<LastDirSize>4294967295</LastDirSize>\r\n"), std::string::npos);
  EXPECT_EQ(store.GetInt("LastDirSize"), -1) << "the stored text reads back as the same 32-bit pattern";
  EXPECT_FALSE(store.SetString("", "x")) << "an empty key stores nothing";
}

TEST_F(ConfigStoreTest, ChangeWrittenByAnotherProcessIsSeenOnTheNextGet) {
  store.Load();
  EXPECT_EQ(store.GetInt("UID"), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ConfigStore other;
    ::_exit(other.SetString("UID", "4321") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(store.GetInt("UID"), 4321);

  // The desktop program edits single elements in place and may write LF line ends.
  std::string edited = ReadBytes(path);
  edited.replace(edited.find("<UID>4321</UID>"), 15, "<UID>99</UID>");
  std::string lf;
  for (char c : edited)
    if (c != '\r') lf += c;
  WriteBytes(path, lf);
  EXPECT_EQ(store.GetInt("UID"), 99);
}

TEST_F(ConfigStoreTest, TwoProcessesWritingAtOnceLoseNoChange) {
  store.Load();
  const int kKeys = 40;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ConfigStore other;
    bool ok = true;
    for (int i = 0; i < kKeys; ++i) ok = other.SetString("Child" + std::to_string(i), "c") && ok;
    ::_exit(ok ? 0 : 1);
  }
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
  const Case cases[] = {{"truncated", good.substr(0, good.size() - 20)},
                        {"garbage", std::string("\x01\x02\xff garbage <UID>1</UID>", 24)},
                        {"empty", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    testsupport::ScopedEnv here("VORN_HOME", dir.path());
    WriteBytes(dir / "config.xml", c.bytes);
    ConfigStore fresh;
    testsupport::StartLogCapture();
    EXPECT_EQ(fresh.GetInt("UID"), 0);
    const std::string console = testsupport::TakeLogCapture();
    EXPECT_EQ(ReadBytes(dir / "config.xml.bad"), c.bytes) << "the damaged file is kept as it was";
    EXPECT_NE(console.find("config.xml.bad"), std::string::npos) << console;
    EXPECT_EQ(ReadBytes(dir / "config.xml"), ReadBytes(VORN_TEST_DATA_DIR "/config_default.xml"));
  }
  // A second damaged file does not replace the first one kept aside.
  WriteBytes(path + ".bad", "first");
  WriteBytes(path, "second");
  testsupport::StartLogCapture();
  store.Load();
  testsupport::TakeLogCapture();
  EXPECT_EQ(ReadBytes(path + ".bad"), "first");
  EXPECT_EQ(ReadBytes(path + ".bad2"), "second");
}

TEST_F(ConfigStoreTest, FailedWriteIsReported) {
  WriteBytes(home / "not-a-folder", "x");
  testsupport::ScopedEnv broken("VORN_HOME", home / "not-a-folder");
  ConfigStore nowhere;
  testsupport::StartLogCapture();
  EXPECT_FALSE(nowhere.SetString("UID", "1"));
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_NE(console.find("config.xml could not be written"), std::string::npos) << console;
}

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
  std::vector<std::string> hosts = ConfigStore::PeekServerHosts();
  EXPECT_FALSE(hosts.empty());
  for (const auto& host : hosts) EXPECT_EQ(host.rfind("127.0.0.", 0), 0u) << host << ": this machine";
  EXPECT_FALSE(std::ifstream(path).good()) << "a missing file is not created";

  WriteBytes(path, ConfigFile("<Version>806</Version>\n<HeartSvr>10.1.2.3</HeartSvr>\n"));
  hosts = ConfigStore::PeekServerHosts();
  EXPECT_NE(std::find(hosts.begin(), hosts.end(), "10.1.2.3"), hosts.end());
}

}  // namespace

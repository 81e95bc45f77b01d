#include "common/process_utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/network_adapters.h"
#include "tests/support/log_capture.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class SandboxTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vorn-utils-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  std::string Root() const { return root_.string(); }

  fs::path root_;
};

TEST(SplitTextTest, Table) {
  struct Case {
    std::string text, separators;
    bool dropEmpty;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a,,b", ",", false, {"a", "-", "b"}},
      {"a,,b", ",", true, {"a", "b"}},
      {"a,b,", ",", false, {"a", "b", "-"}},
      {"a,b,", ",", true, {"a", "b"}},
      {",", ",", false, {"-", "-"}},
      {",", ",", true, {}},
      {"a b;c", " ;", false, {"a", "b", "c"}},
      {"abc", ",", false, {"abc"}},
      {"", ",", false, {}},
      {"abc", "", false, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitText(c.text, c.separators, c.dropEmpty, "-"), c.expected)
        << '"' << c.text << "\" drop=" << c.dropEmpty;
  }
}

class DirIteratorTest : public SandboxTest {
 protected:
  std::vector<DirEntry> ReadAll(DirIterator& it) {
    std::vector<DirEntry> entries;
    DirEntry e;
    while (it.Next(e)) entries.push_back(e);
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
  }
};

TEST_F(DirIteratorTest, EmptyFolderOpensButYieldsNothing) {
  DirIterator it;
  ASSERT_TRUE(it.Open(Root(), "/share", true));
  DirEntry e;
  EXPECT_FALSE(it.Next(e));
}

TEST_F(DirIteratorTest, ListsFilesAndFoldersButNotDotNamesOrSystemEntries) {
  WriteFile(root_ / "file.txt", "abc");
  WriteFile(root_ / ".hidden", "x");
  fs::create_directory(root_ / "sub");
  fs::create_directory(root_ / ".git");
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  fs::create_symlink(root_ / "missing", root_ / "broken");

  DirIterator it;
  ASSERT_TRUE(it.Open(Root(), "/share", true));
  const auto entries = ReadAll(it);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "file.txt");
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[0].size, 3u);
  EXPECT_EQ(entries[0].folder, Root());
  EXPECT_EQ(entries[0].virtualFolder, "/share");
  EXPECT_EQ(entries[1].name, "sub");
  EXPECT_TRUE(entries[1].isDirectory);
}

TEST_F(DirIteratorTest, FindsOneNamedEntry) {
  WriteFile(root_ / "file.txt", "abcd");
  fs::create_directory(root_ / "sub");
  WriteFile(root_ / "sub" / "inner", "");
  struct Case {
    std::string path;
    std::string name;
    bool isDirectory;
  };
  const std::vector<Case> cases = {
      {Root() + "/file.txt", "file.txt", false},
      {Root() + "/sub", "sub", true},
      {Root() + "/sub/", "sub", true},  // a trailing separator names the folder itself
      {Root() + "\\sub", "sub", true},
  };
  for (const auto& c : cases) {
    DirIterator it;
    ASSERT_TRUE(it.Open(c.path, "/v", false)) << c.path;
    const auto entries = ReadAll(it);
    ASSERT_EQ(entries.size(), 1u) << c.path;
    EXPECT_EQ(entries[0].name, c.name) << c.path;
    EXPECT_EQ(entries[0].isDirectory, c.isDirectory) << c.path;
    EXPECT_EQ(entries[0].folder, Root()) << c.path;
    EXPECT_EQ(entries[0].virtualFolder, "/v") << c.path;
  }
}

TEST_F(DirIteratorTest, RefusesWhatCannotBeFound) {
  WriteFile(root_ / "file.txt", "x");
  DirIterator it;
  EXPECT_FALSE(it.Open(Root() + "/missing", "/v", true));
  EXPECT_FALSE(it.Open(Root() + "/missing", "/v", false));
  EXPECT_FALSE(it.Open(Root() + "/file.txt", "/v", true));  // a file is not a folder
  EXPECT_FALSE(it.Open(Root() + "/missing/file.txt", "/v", false));
  EXPECT_FALSE(it.Open("", "/v", false));
  EXPECT_FALSE(it.Open("/", "/v", false));
  DirEntry e;
  EXPECT_FALSE(it.Next(e));
}

TEST_F(DirIteratorTest, NamedSystemOrDotEntryIsFoundButNotYielded) {
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  WriteFile(root_ / ".hidden", "x");
  for (const std::string name : {"pipe", ".hidden"}) {
    DirIterator it;
    ASSERT_TRUE(it.Open(Root() + "/" + name, "/v", false)) << name;
    DirEntry e;
    EXPECT_FALSE(it.Next(e)) << name;
  }
}

TEST_F(DirIteratorTest, CanBeOpenedAgainAfterClose) {
  WriteFile(root_ / "a", "1");
  fs::create_directory(root_ / "sub");
  WriteFile(root_ / "sub" / "b", "22");
  DirIterator it;
  ASSERT_TRUE(it.Open(Root(), "/one", true));
  EXPECT_EQ(ReadAll(it).size(), 2u);
  it.Close();
  DirEntry e;
  EXPECT_FALSE(it.Next(e));
  ASSERT_TRUE(it.Open(Root() + "/sub", "/two", true));
  const auto entries = ReadAll(it);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "b");
  EXPECT_EQ(entries[0].virtualFolder, "/two");
}

TEST(CompressionTest, RoundTrips) {
  std::string numbers;  // compresses a few times, well within the 15-fold room
  for (int i = 0; i < 3000; ++i) numbers += std::to_string(i * 7919 % 10007) + ",";
  for (const std::string& original : {std::string(), std::string("short"), numbers, std::string("\0\1\2\0", 4)}) {
    const auto packed = CompressBuffer(original.data(), original.size());
    ASSERT_TRUE(packed.has_value());
    const auto unpacked = UncompressBuffer(packed->data(), packed->size());
    ASSERT_TRUE(unpacked.has_value()) << original.size();
    EXPECT_EQ(*unpacked, original);
  }
}

// Data whose zlib form is c bytes, with low * c < size <= high * c: bytes that do not compress
// followed by as many zeros as make the ratio.
std::string InflatingBetween(double low, double high) {
  std::string data(2000, '\0');
  uint32_t state = 12345;
  for (char& c : data) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
  const size_t incompressible = data.size();
  for (size_t zeros = 0; zeros < 100000; zeros += 64) {
    data.resize(incompressible + zeros, '\0');
    const double packed = static_cast<double>(CompressBuffer(data.data(), data.size())->size());
    if (static_cast<double>(data.size()) > low * packed && static_cast<double>(data.size()) <= high * packed) {
      return data;
    }
  }
  ADD_FAILURE() << "no data inflating between " << low << " and " << high << " times";
  return {};
}

// The bound is exactly fifteen: data inflating a little less passes, a little more is refused.
TEST(CompressionTest, InflatesUpToFifteenTimesItsCompressedSize) {
  struct Case {
    const char* name;
    std::string original;
    bool accepted;
  };
  const Case cases[] = {
      {"between 14 and 15 times", InflatingBetween(14, 15), true},
      {"between 15 and 16 times", InflatingBetween(15, 16), false},
      {"about 1000 times", std::string(1 << 20, '\0'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto packed = CompressBuffer(c.original.data(), c.original.size());
    ASSERT_TRUE(packed.has_value());
    testsupport::StartLogCapture();
    const auto unpacked = UncompressBuffer(packed->data(), packed->size());
    const std::string console = testsupport::TakeLogCapture();
    ASSERT_EQ(unpacked.has_value(), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(*unpacked == c.original);
      EXPECT_EQ(console, "");
    } else {
      EXPECT_EQ(console, "uncompress error \n");
    }
  }
}

TEST(CompressionTest, RefusesDataThatIsNotZlib) {
  const std::string junk = "this is not a zlib stream";
  testsupport::StartLogCapture();
  EXPECT_FALSE(UncompressBuffer(junk.data(), junk.size()).has_value());
  EXPECT_FALSE(UncompressBuffer(junk.data(), 0).has_value());
  EXPECT_EQ(testsupport::TakeLogCapture(), "uncompress error \nuncompress error \n");
}

class AdapterTest : public testing::Test {
 protected:
  void TearDown() override { platform::SetAdapterOverride(std::nullopt); }
  static platform::AdapterInfo Adapter(const std::string& name, const std::string& ip, const std::string& gateway) {
    platform::AdapterInfo a;
    a.name = name;
    a.ipText = ip;
    a.gatewayText = gateway;
    platform::TextToIpv4(ip, a.ip);
    platform::TextToIpv4(gateway, a.gateway);
    a.up = true;
    return a;
  }
};

TEST_F(AdapterTest, OnlyAdapterWithoutGatewayGivesZero) {
  platform::SetAdapterOverride(std::vector{Adapter("eth0", "10.0.0.5", "0.0.0.0")});
  std::string text = "unchanged";
  EXPECT_EQ(GetLocalAdapterIp(text), 0u);
  EXPECT_EQ(text, "unchanged");
  EXPECT_FALSE(FindAdapterWithGateway().has_value());
}

TEST_F(AdapterTest, FirstAdapterWithGatewayWins) {
  platform::SetAdapterOverride(std::vector{Adapter("lo", "127.0.0.1", "0.0.0.0"),
                                           Adapter("eth0", "192.168.1.20", "192.168.1.1"),
                                           Adapter("eth1", "10.1.2.3", "10.1.2.254")});
  std::string text;
  EXPECT_EQ(GetLocalAdapterIp(text), 0xC0A80114u);
  EXPECT_EQ(text, "192.168.1.20");
  ASSERT_TRUE(FindAdapterWithGateway().has_value());
  EXPECT_EQ(FindAdapterWithGateway()->name, "eth0");
}

TEST_F(AdapterTest, NoAdaptersGivesZero) {
  platform::SetAdapterOverride(std::vector<platform::AdapterInfo>{});
  std::string text = "unchanged";
  EXPECT_EQ(GetLocalAdapterIp(text), 0u);
  EXPECT_EQ(text, "unchanged");
}

class UserDescriptionTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    if (const char* old = std::getenv("VORN_HOME")) oldHome_ = old;
    ::setenv("VORN_HOME", Root().c_str(), 1);
    fs::create_directory(root_ / "user");
  }
  void TearDown() override {
    if (oldHome_) {
      ::setenv("VORN_HOME", oldHome_->c_str(), 1);
    } else {
      ::unsetenv("VORN_HOME");
    }
    SandboxTest::TearDown();
  }
  std::optional<std::string> oldHome_;
};

TEST_F(UserDescriptionTest, ReadsUpToTheFirstZeroByte) {
  EXPECT_EQ(GetProgramDir(), Root() + "/");
  WriteFile(root_ / "user" / "7.desc", std::string("<Name>me</Name>\r\n\0junk", 23));
  EXPECT_EQ(ReadUserDescription(7), "<Name>me</Name>\r\n");
  WriteFile(root_ / "user" / "4294967295.desc", "top");
  EXPECT_EQ(ReadUserDescription(4294967295u), "top");
}

TEST_F(UserDescriptionTest, MissingFileGivesEmptyText) { EXPECT_EQ(ReadUserDescription(8), ""); }

}  // namespace

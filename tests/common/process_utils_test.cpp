/*
 * Checks text splitting, the choice of the local adapter and the reading of a user's description
 * file. The adapter tests pass in a fixed list, so the machine's own network plays no part. The
 * description tests point VORN_HOME at a temporary folder and write files such as user/7.desc
 * there before reading them back.
 */
#include "common/process_utils.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/network_adapters.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The last argument stands in for an empty piece that is kept: "a,b," gives a, b and "-" for the
// nothing after the last comma. Empty text gives no pieces even when empty ones are kept.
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

class AdapterTest : public testing::Test {
 protected:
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
  const platform::AdapterSource adapters = platform::FixedAdapters({Adapter("eth0", "10.0.0.5", "0.0.0.0")});
  std::string text = "unchanged";
  EXPECT_EQ(GetLocalAdapterIp(adapters, text), 0u);
  EXPECT_EQ(text, "unchanged");
  EXPECT_FALSE(FindAdapterWithGateway(adapters).has_value());
}

TEST_F(AdapterTest, FirstAdapterWithGatewayWins) {
  const platform::AdapterSource adapters =
      platform::FixedAdapters({Adapter("lo", "127.0.0.1", "0.0.0.0"), Adapter("eth0", "192.168.1.20", "192.168.1.1"),
                               Adapter("eth1", "10.1.2.3", "10.1.2.254")});
  std::string text;
  EXPECT_EQ(GetLocalAdapterIp(adapters, text), 0xC0A80114u);
  EXPECT_EQ(text, "192.168.1.20");
  ASSERT_TRUE(FindAdapterWithGateway(adapters).has_value());
  EXPECT_EQ(FindAdapterWithGateway(adapters)->name, "eth0");
}

TEST_F(AdapterTest, NoAdaptersGivesZero) {
  std::string text = "unchanged";
  EXPECT_EQ(GetLocalAdapterIp(platform::FixedAdapters({}), text), 0u);
  EXPECT_EQ(text, "unchanged");
}

// A program folder of its own (VORN_HOME) with an empty "user" folder.
class UserDescriptionTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directory(root_ / "user"); }
  static void WriteFile(const fs::path& path, const std::string& bytes) { testsupport::WriteBytes(path, bytes); }
  std::string Root() const { return sandbox_.path(); }

  // The order matters: root_ and home_ are initialised from sandbox_, so it must be declared
  // before them.
  testsupport::TempDir sandbox_;
  fs::path root_ = sandbox_.path();
  testsupport::ScopedEnv home_{"VORN_HOME", sandbox_.path()};
};

TEST_F(UserDescriptionTest, ReadsUpToTheFirstZeroByte) {
  EXPECT_EQ(GetProgramDir(), Root() + "/");
  // The length is given because the text holds a zero byte: 17 bytes before it, the zero, "junk"
  // and the literal's own ending zero make 23.
  WriteFile(root_ / "user" / "7.desc", std::string("<Name>me</Name>\r\n\0junk", 23));
  EXPECT_EQ(ReadUserDescription(7), "<Name>me</Name>\r\n");
  // The largest 32-bit number must appear in the file name as unsigned decimal, not as -1.
  WriteFile(root_ / "user" / "4294967295.desc", "top");
  EXPECT_EQ(ReadUserDescription(4294967295u), "top");
}

TEST_F(UserDescriptionTest, MissingFileGivesEmptyText) { EXPECT_EQ(ReadUserDescription(8), ""); }

}  // namespace

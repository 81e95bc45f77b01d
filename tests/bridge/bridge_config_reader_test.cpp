// The bridge's reading of "config.xml" and the command port it picks from it.

#include "bridge/bridge_config_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bridge/admin_client.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Wraps the elements under test in the Configuration root, without which the reader reports every
// key as missing.
std::string Config(const std::string& elements) {
  return "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Configuration>\r\n" + elements + "\r\n</Configuration>\r\n";
}

class BridgeConfigReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { reader_.SetDirectory(dir_.path()); }
  void Write(const std::string& elements) { testsupport::WriteBytes(dir_ / "config.xml", Config(elements)); }

  testsupport::TempDir dir_;
  BridgeConfigReader reader_;
};

TEST_F(BridgeConfigReaderTest, ReadsTheCommandPort) {
  struct Case {
    std::string elements;
    bool has;
    int32_t value;
    uint16_t port;
  };
  // Leading blanks are skipped and reading stops at the first character that is not a digit. An
  // element written `<AdminPort/>` counts as present with value 0, while an open and close pair
  // with nothing between counts as missing; both lead to the default port. GetInt still gives
  // 70000, but cut to 16 bits that would be port 4464, so the client must take the default
  // instead.
  const Case cases[] = {
      {"<AdminPort>30800</AdminPort>", true, 30800, 30800},
      {"<AdminPort> 30800</AdminPort>", true, 30800, 30800},
      {"<AdminPort>30800abc</AdminPort>", true, 30800, 30800},
      {"<AdminPort/>", true, 0, AdminClient::kDefaultCommandPort},
      {"<AdminPort></AdminPort>", false, 0, AdminClient::kDefaultCommandPort},
      {"<VornPort>1</VornPort>", false, 0, AdminClient::kDefaultCommandPort},
      {"<AdminPort>65535</AdminPort>", true, 65535, 65535},
      {"<AdminPort>70000</AdminPort>", true, 70000, AdminClient::kDefaultCommandPort},
  };
  // One client serves all the cases and is made before its reader has a folder, so the right port
  // can come out only if CommandPort asks the reader on each call.
  platform::Clock clock;
  BridgeConfigReader config;
  AdminClient client(config, clock);
  config.SetDirectory(dir_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    Write(c.elements);
    EXPECT_EQ(reader_.Has("AdminPort"), c.has);
    EXPECT_EQ(reader_.GetInt("AdminPort"), c.value);
    EXPECT_EQ(client.CommandPort(), c.port);
  }
}

TEST_F(BridgeConfigReaderTest, EveryQueryReadsTheFileAgain) {
  // No file has been written yet: a missing file reads like a missing key, without an error.
  EXPECT_FALSE(reader_.Has("AdminPort"));
  EXPECT_EQ(reader_.GetString("AdminPort"), "");
  Write("<AdminPort>30800</AdminPort>");
  EXPECT_EQ(reader_.GetInt("AdminPort"), 30800);
  Write("<AdminPort>30900</AdminPort>");
  EXPECT_EQ(reader_.GetInt("AdminPort"), 30900);
  // Once the file is gone, the last contents read answer.
  std::remove((dir_ / "config.xml").c_str());
  EXPECT_FALSE(reader_.Load());
  EXPECT_EQ(reader_.GetInt("AdminPort"), 30900);
  // This load succeeds, so it replaces the kept 30900 even though nothing can be found in the new
  // contents.
  testsupport::WriteBytes(dir_ / "config.xml", "<AdminPort>1</AdminPort>");
  EXPECT_TRUE(reader_.Load());
  EXPECT_FALSE(reader_.Has("AdminPort")) << "without a Configuration element every key is missing";
}

TEST_F(BridgeConfigReaderTest, AFolderEndingInASlashStillOpens) {
  Write("<AdminPort>30800</AdminPort>");
  reader_.SetDirectory(dir_.path() + "/");
  EXPECT_EQ(reader_.GetInt("AdminPort"), 30800);
}

}  // namespace

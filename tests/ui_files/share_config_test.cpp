/*
 * Writes a small configuration file into a temporary folder, lets WriteShareMap or WriteShareRoot
 * change it, and compares the whole file byte for byte. That makes element order, line ends and
 * untouched elements part of each check. Both writers report their outcome as a ConfigWrite value.
 */
#include "ui/files/core/share_config.h"

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Stops inside the open root element, so each test must append the closing tag itself.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Configuration>\r\n<PubRoot>/srv</PubRoot>\r\n";

class ShareConfigTest : public ::testing::Test {
 protected:
  std::string Config() const { return dir_ / "config.xml"; }
  testsupport::TempDir dir_;
};

TEST_F(ShareConfigTest, TheMapElementHoldsEveryShareInNameOrder) {
  struct Case {
    std::map<std::string, std::string> shares;
    std::string element;  // as the file holds it afterwards
  };
  const Case cases[] = {
      {{}, "<MAP>\r\n</MAP>\r\n"},
      {{{"music", "/home/a/music"}},
       "<MAP>\r\n<VIRTUALPATH>music</VIRTUALPATH>\r\n<PATH>/home/a/music</PATH>\r\n</MAP>\r\n"},
      {{{"zeta", "/z"}, {"alpha", "/a/"}},
       "<MAP>\r\n<VIRTUALPATH>alpha</VIRTUALPATH>\r\n<PATH>/a/</PATH>\r\n<VIRTUALPATH>zeta</VIRTUALPATH>\r\n"
       "<PATH>/z</PATH>\r\n</MAP>\r\n"},
  };
  for (const Case& c : cases) {
    // An older MAP is replaced, never doubled; the other elements stay.
    WriteBytes(
        Config(),
        kHead + "<MAP>\r\n<VIRTUALPATH>old</VIRTUALPATH>\r\n<PATH>/old</PATH>\r\n</MAP>\r\n</Configuration>\r\n");
    // The file is rewritten for every case, so no case depends on the one before. The std::map
    // sorts by name: "zeta" is listed first in the table but written after "alpha".
    EXPECT_EQ(WriteShareMap(Config(), c.shares), ConfigWrite::kWritten);
    EXPECT_EQ(ReadBytes(Config()), kHead + c.element + "</Configuration>\r\n") << c.shares.size() << " shares";
  }
}

TEST_F(ShareConfigTest, AFileWithoutItsRootElementIsReportedAndLeftAlone) {
  const std::string broken = "<?xml version=\"1.0\" ?>\r\n<PubRoot>/srv</PubRoot>\r\n";
  WriteBytes(Config(), broken);
  const ConfigWrite result = WriteShareMap(Config(), {{"a", "/a"}});
  EXPECT_EQ(result, ConfigWrite::kNoRoot);
  // Only the presence of a message is checked here, not its wording; success must give an empty
  // one.
  EXPECT_FALSE(ConfigWriteProblem(result).empty());
  EXPECT_EQ(ReadBytes(Config()), broken);
  EXPECT_EQ(WriteShareRoot(Config(), "/b"), ConfigWrite::kNoRoot);
  EXPECT_EQ(ReadBytes(Config()), broken);

  // A missing file is an error of its own and must not be created by the attempt.
  EXPECT_EQ(WriteShareMap(dir_ / "missing.xml", {}), ConfigWrite::kNoFile);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.xml"));
  EXPECT_TRUE(ConfigWriteProblem(ConfigWrite::kWritten).empty());
}

TEST_F(ShareConfigTest, TheShareRootReplacesPubRootAtomically) {
  WriteBytes(Config(), kHead + "<UID>7</UID>\r\n</Configuration>\r\n");
  EXPECT_EQ(WriteShareRoot(Config(), "/data/share"), ConfigWrite::kWritten);
  // The old PubRoot stood before UID; the new one is written last, just ahead of the closing tag.
  EXPECT_EQ(ReadBytes(Config()),
            "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Configuration>\r\n<UID>7</UID>\r\n"
            "<PubRoot>/data/share</PubRoot>\r\n</Configuration>\r\n");
  // No temporary file is left beside it.
  int files = 0;
  // Counts names that begin with "config.xml", leaving out the lock file. A leftover such as
  // "config.xml.tmp" would raise the count to 2.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    if (entry.path().filename().string().rfind("config.xml", 0) == 0 && entry.path().filename() != "config.xml.lock")
      ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace

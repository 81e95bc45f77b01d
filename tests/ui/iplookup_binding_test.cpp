// The IP location library's binding: the library loaded from the install folder, the dotted
// address packed with its first part on top, the database read from the program folder, and the
// empty answer when anything is missing.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/ip_database_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/message_boxes.h"
#include "ui/link/iplookup_binding.h"

namespace {

using testsupport::Ip;
using testsupport::MessageBoxes;

// A program folder holding a database with one range, 10.0.0.0 to 10.0.0.255; the library is
// the built one.
class IpvaneBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::IpDatabaseBuilder db;
    db.Add(Ip(10, 0, 0, 0), Ip(10, 0, 0, 255), "Ten", "Net");
    testsupport::IpDatabaseBuilder::Write(program_ / "QQWry.Dat", db.Build());
  }
  testsupport::TempDir program_;
};

TEST_F(IpvaneBinding, LooksUpTheDottedAddress) {
  LibraryModule ipvane;
  MessageBoxes boxes;
  ASSERT_TRUE(LoadIpvaneLibrary(ipvane, VORN_LIBRARY_DIR, boxes));
  EXPECT_EQ(IpvaneIPLookUp(ipvane, program_.path(), "10.0.0.1"), "TenNet");
  EXPECT_EQ(IpvaneIPLookUp(ipvane, program_.path(), "10.0.0.255"), "TenNet");
  EXPECT_EQ(IpvaneIPLookUp(ipvane, program_.path(), "10.0.1.0"), GBK("未知"));
  EXPECT_EQ(IpvaneIPLookUp(ipvane, program_.path(), "10.0.0.x"), "TenNet") << "a part without digits reads as 0";
  // Fewer than three dots: the library is not asked (it would always answer something).
  EXPECT_EQ(IpvaneIPLookUp(ipvane, program_.path(), "10.0.1"), "");
  EXPECT_EQ(IpvaneIPLookUp(ipvane, program_.path(), ""), "");
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(FreeIpvaneLibrary(ipvane));
  EXPECT_EQ(IpvaneIPLookUp(ipvane, program_.path(), "10.0.0.1"), "") << "not loaded";
}

TEST_F(IpvaneBinding, AMissingLibraryOrExportGivesNoPlace) {
  testsupport::TempDir empty;
  LibraryModule ipvane;
  MessageBoxes boxes;
  EXPECT_FALSE(LoadIpvaneLibrary(ipvane, empty.path(), boxes));
  EXPECT_TRUE(boxes.ShownOnce(GBK("提示"), GBK("无法装载IP物理地址查询的动态库")));
  EXPECT_EQ(IpvaneIPLookUp(ipvane, program_.path(), "10.0.0.1"), "");

  LibraryModule stub;
  ASSERT_TRUE(LoadIpvaneLibrary(stub, VORN_STUB_LIBRARY_DIR, boxes));
  EXPECT_EQ(IpvaneIPLookUp(stub, program_.path(), "10.0.0.1"), "");
  EXPECT_EQ(boxes.Count(), 1u);
}

}  // namespace

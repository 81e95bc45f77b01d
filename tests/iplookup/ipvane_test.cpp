// The IP location library through the built Ipvane.so, on synthetic databases: found ranges in
// every storage layout, gaps, a missing database, long texts, and damaged files.

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "iplookup/api/ipvane_exports.h"
#include "tests/support/ip_database_builder.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"

#ifndef VORN_IPVANE_PATH
#error "VORN_IPVANE_PATH must name the built Ipvane.so"
#endif

namespace {

using testsupport::Ip;
using Builder = testsupport::IpDatabaseBuilder;
using Layout = Builder::Layout;

const std::string kLongText(45, 'L');

class Ipvane : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(lookUp_, nullptr) << VORN_IPVANE_PATH; }

  void WriteDatabase(const std::vector<uint8_t>& bytes) { Builder::Write(dir_ / "QQWry.Dat", bytes); }

  // The library's answer, read from a buffer of 256 bytes; fails the test when the call does not
  // return within 5 s or writes more than 79 bytes.
  std::string LookUp(uint32_t address, const std::string& folder = "") {
    char buffer[256];
    std::memset(buffer, 0x7f, sizeof buffer);
    auto call =
        std::async(std::launch::async, [&] { return lookUp_(folder.empty() ? dir_.path() : folder, address, buffer); });
    if (call.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "the lookup does not return";
      std::abort();
    }
    EXPECT_TRUE(call.get());
    const size_t length = strnlen(buffer, sizeof buffer);
    EXPECT_LE(length + 1, 79u);
    EXPECT_EQ(buffer[80], 0x7f) << "nothing written beyond 79 bytes";
    return std::string(buffer, length);
  }

  static std::vector<uint8_t> StandardDatabase() {
    Builder db;
    db.Add(Ip(1, 0, 0, 0), Ip(1, 0, 0, 255), GBK("北京市"), GBK("联通"), Layout::kInPlace);
    db.Add(Ip(2, 0, 0, 0), Ip(2, 0, 0, 255), GBK("上海市"), GBK("电信"), Layout::kTextPointer);
    db.Add(Ip(3, 0, 0, 0), Ip(3, 0, 0, 255), GBK("广东省"), "", Layout::kRecordPointer);
    db.Add(Ip(4, 0, 0, 0), Ip(4, 0, 0, 255), GBK("浙江省"), GBK("杭州"), Layout::kAreaPointer);
    db.Add(Ip(5, 0, 0, 0), Ip(5, 0, 0, 255), kLongText, "area", Layout::kInPlace);
    db.Add(Ip(6, 0, 0, 0), Ip(255, 255, 255, 255), "IANA", GBK("保留地址"), Layout::kInPlace);
    return db.Build();
  }

  testsupport::TempDir dir_;
  testsupport::SharedLibrary library_{VORN_IPVANE_PATH};
  decltype(&::IPLookUp) lookUp_ = library_.Get<decltype(::IPLookUp)>("IPLookUp");
};

TEST_F(Ipvane, FindsTheRangeOfAnAddressInEveryLayout) {
  WriteDatabase(StandardDatabase());
  const std::vector<std::pair<uint32_t, std::string>> cases = {
      {Ip(1, 0, 0, 0), GBK("北京市联通")},  // equal to a start address
      {Ip(1, 0, 0, 200), GBK("北京市联通")},
      {Ip(1, 0, 0, 255), GBK("北京市联通")},            // the end address
      {Ip(1, 0, 1, 0), GBK("未知")},                    // in the gap after a range
      {Ip(2, 0, 0, 7), GBK("上海市电信")},              // first text elsewhere, area after the pointer
      {Ip(3, 0, 0, 1), GBK("广东省")},                  // location data elsewhere, empty area
      {Ip(4, 0, 0, 9), GBK("浙江省杭州")},              // area elsewhere
      {Ip(5, 0, 0, 1), std::string(39, 'L') + "area"},  // a 45-byte text is cut to 39 bytes
      {Ip(200, 1, 2, 3), "IANA" + GBK("保留地址")},     // inside the last range
      {Ip(255, 255, 255, 255), "IANA" + GBK("保留地址")},
  };
  for (const auto& [address, place] : cases) EXPECT_EQ(LookUp(address), place) << std::hex << address;
}

TEST_F(Ipvane, AFolderWithoutTheDatabaseGivesNoIpLib) {
  EXPECT_EQ(LookUp(Ip(1, 2, 3, 4)), "No IP Lib");
  EXPECT_EQ(LookUp(Ip(1, 2, 3, 4), dir_ / "missing"), "No IP Lib");
}

TEST_F(Ipvane, WritesTheFirstTextOrTheReasonOnStandardOutput) {
  WriteDatabase(StandardDatabase());
  const std::vector<std::pair<uint32_t, std::string>> cases = {
      {Ip(1, 0, 0, 9), GBK("北京市") + "\t"},
      {Ip(1, 0, 1, 0), GBK("未知数据") + "\n"},
  };
  for (const auto& [address, console] : cases) {
    testing::internal::CaptureStdout();
    LookUp(address);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), console);
  }
}

TEST_F(Ipvane, AnAreaPointerToZeroIsAnEmptyArea) {
  Builder db;
  const uint32_t record = db.Put32(Ip(9, 0, 0, 255));
  db.PutText("Nowhere");
  db.PutPointer(2, 0);
  db.AddIndex(Ip(9, 0, 0, 0), record);
  WriteDatabase(db.Build());
  EXPECT_EQ(LookUp(Ip(9, 0, 0, 1)), "Nowhere");
}

// A database that is cut short or points outside itself or into a loop gives "未知" at once.
TEST_F(Ipvane, DamagedDatabasesGiveUnknownAtOnce) {
  const std::vector<uint8_t> good = StandardDatabase();
  // Cut short: the last range (or the whole index) is gone.
  for (size_t length : {size_t{0}, size_t{3}, size_t{8}, good.size() / 2, good.size() - 1}) {
    WriteDatabase(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(length)));
    EXPECT_EQ(LookUp(Ip(200, 1, 2, 3)), GBK("未知")) << "cut at " << length;
  }

  Builder cyclic;
  const uint32_t record = cyclic.Put32(Ip(7, 0, 0, 255));
  cyclic.PutText("Loop");
  cyclic.PutPointer(2, cyclic.Size());  // an area that points at itself
  cyclic.AddIndex(Ip(7, 0, 0, 0), record);
  WriteDatabase(cyclic.Build());
  testing::internal::CaptureStdout();
  EXPECT_EQ(LookUp(Ip(7, 0, 0, 1)), "Loop" + GBK("未知"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loop\tThere is something wrong....\n");

  Builder outside;
  const uint32_t far = outside.Put32(Ip(8, 0, 0, 255));
  outside.PutPointer(1, 0xFFFFF0);  // location data beyond the end of the file
  outside.AddIndex(Ip(8, 0, 0, 0), far);
  outside.AddIndex(Ip(9, 0, 0, 0), 0xFFFFF0);  // an address record beyond the end
  WriteDatabase(outside.Build());
  EXPECT_EQ(LookUp(Ip(8, 0, 0, 1)), GBK("未知"));
  EXPECT_EQ(LookUp(Ip(9, 0, 0, 1)), GBK("未知"));

  std::vector<uint8_t> swapped = good;  // first index record after the last
  std::swap_ranges(swapped.begin(), swapped.begin() + 4, swapped.begin() + 4);
  WriteDatabase(swapped);
  EXPECT_EQ(LookUp(Ip(1, 0, 0, 1)), GBK("未知"));
}

}  // namespace

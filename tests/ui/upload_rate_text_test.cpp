// The upload totals of the download view: rates summed from the exact values the service wrote,
// and the size rule that leaves 1,024 bytes or less empty (so an idle share shows "0K/S").

#include "ui/core/upload_rate_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

TEST(UploadRateText, RateTextsReadExactly) {
  struct Case {
    std::string speed;
    uint64_t bytes;
  };
  const std::vector<Case> cases = {
      {"1.50K/S", 1536},  // read back as a size text it would be 1,074
      {"1.500K", 1536},
      {"800.00B/S", 800},
      {"1.25M/S", 1310720},
      {"2G", 2147483648u},
      {"0.00B/S", 0},
      {"12K", 12288},
      {"3", 0},
      {"", 0},
      {"K/S", 0},
      {"1.5X/S", 0},
      {GBK("3星级用户"), 0},  // the queue's level text
      {"99999999999K/S", 0},  // longer than any rate
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRateBytes(c.speed), c.bytes) << c.speed;
}

TEST(UploadRateText, SizesOfAKibibyteOrLessAreEmpty) {
  EXPECT_EQ(FormatSizeAboveKiB(0), "");
  EXPECT_EQ(FormatSizeAboveKiB(1024), "");
  EXPECT_EQ(FormatSizeAboveKiB(1025), "1K");
  EXPECT_EQ(FormatSizeAboveKiB(3072), "3K");
  EXPECT_EQ(FormatSizeAboveKiB(1610612736), "1.500G");
}

TEST(UploadRateText, TotalsOfTheServedPeers) {
  auto items = [](std::vector<std::string> speeds) {
    std::vector<UploadItem> list;
    for (std::string& speed : speeds) list.push_back(UploadItem{UserId{1}, "", "", "", "", std::move(speed), ""});
    return list;
  };
  EXPECT_EQ(UploadRateText({}), GBK("上传总速率: ") + "0K/S");
  EXPECT_EQ(UploadCountText({}), GBK("上传人数: ") + "0");
  // Two halves of a kibibyte more add up to 3 KiB, not to 2 KiB and 100 bytes.
  EXPECT_EQ(UploadRateText(items({"1.50K/S", "1.50K/S"})), GBK("上传总速率: ") + "3K/S");
  EXPECT_EQ(UploadRateText(items({"500.00B/S", "600.00B/S"})), GBK("上传总速率: ") + "1.074K/S");
  EXPECT_EQ(UploadRateText(items({"500.00B/S"})), GBK("上传总速率: ") + "0K/S");
  EXPECT_EQ(UploadRateText(items({"1K/S", "1.00B/S"})), GBK("上传总速率: ") + "1K/S");
  EXPECT_EQ(UploadRateText(items({"2G/S", "2G/S", "1G/S"})), GBK("上传总速率: ") + "5G/S");
  EXPECT_EQ(UploadCountText(items({"1K/S", "2K/S", "x"})), GBK("上传人数: ") + "3");
}

}  // namespace

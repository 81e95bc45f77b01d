#include "common/compress_buffer.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace {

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

TEST(CompressionTest, RefusesDataThatExpandsMoreThanFifteenTimes) {
  const std::string zeros(1 << 20, '\0');
  const auto packed = CompressBuffer(zeros.data(), zeros.size());
  ASSERT_TRUE(packed.has_value());
  ASSERT_LT(packed->size() * 15, zeros.size());
  testsupport::StartLogCapture();
  EXPECT_FALSE(UncompressBuffer(packed->data(), packed->size()).has_value());
  EXPECT_EQ(testsupport::TakeLogCapture(), "uncompress error \n");
}

TEST(CompressionTest, RefusesDataThatIsNotZlib) {
  const std::string junk = "this is not a zlib stream";
  testsupport::StartLogCapture();
  EXPECT_FALSE(UncompressBuffer(junk.data(), junk.size()).has_value());
  EXPECT_FALSE(UncompressBuffer(junk.data(), 0).has_value());
  EXPECT_EQ(testsupport::TakeLogCapture(), "uncompress error \nuncompress error \n");
}

}  // namespace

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

}  // namespace

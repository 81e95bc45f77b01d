/*
 * Turns the rate texts of upload items into one summed line and counts the items for another. Each
 * text is parsed to whole bytes before adding, so the units can differ between items. A text that
 * cannot be read adds 0 and does not stop the sum.
 */
#include "ui/core/upload_rate_text.h"

#include <cctype>

#include "common/gbk_text.h"
#include "ui/core/size_time_text.h"

namespace {

uint64_t UnitOf(char c) {
  switch (c) {
    case 'G':
      return uint64_t{1} << 30;
    case 'M':
      return uint64_t{1} << 20;
    case 'K':
      return uint64_t{1} << 10;
    case 'B':
      return 1;
    default:
      return 0;
  }
}

}  // namespace

uint64_t ParseRateBytes(const std::string& speed) {
  size_t i = 0;
  uint64_t whole = 0;
  size_t digits = 0;
  // Ten digits are more than any rate the service writes; a longer number is not a rate.
  for (; i < speed.size() && std::isdigit(static_cast<unsigned char>(speed[i])); ++i, ++digits) {
    // The limit also keeps the product below 64 bits: 9,999,999,999 times 2^30 is about 1.07e19.
    if (digits == 10) return 0;
    whole = whole * 10 + static_cast<uint64_t>(speed[i] - '0');
  }
  if (digits == 0) return 0;
  uint64_t fraction = 0;
  uint64_t scale = 1;
  if (i < speed.size() && speed[i] == '.') {
    for (++i; i < speed.size() && std::isdigit(static_cast<unsigned char>(speed[i])); ++i) {
      if (scale >= 1000000) continue;  // finer than a millionth changes no byte
      fraction = fraction * 10 + static_cast<uint64_t>(speed[i] - '0');
      scale *= 10;
    }
  }
  // A missing or unknown unit gives 0, which makes the whole result 0.
  const uint64_t unit = i < speed.size() ? UnitOf(speed[i]) : 0;
  // Multiplying before dividing keeps the fraction: "12.50K" gives 12 * 1024 + 50 * 1024 / 100 =
  // 12,800.
  return whole * unit + fraction * unit / scale;
}

std::string FormatSizeAboveKiB(uint64_t size) { return size <= 1024 ? std::string() : FormatLargeFileSize(size); }

std::string UploadRateText(const std::vector<UploadItem>& items) {
  uint64_t total = 0;
  for (const UploadItem& item : items) total += ParseRateBytes(item.speed);
  std::string rate = FormatSizeAboveKiB(total);
  if (rate.empty()) rate = "0K";
  return GBK("上传总速率: ") + rate + "/S";
}

std::string UploadCountText(const std::vector<UploadItem>& items) {
  return GBK("上传人数: ") + std::to_string(items.size());
}

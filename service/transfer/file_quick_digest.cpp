#include "service/transfer/file_quick_digest.h"

#include <sys/types.h>

#include <cstdint>
#include <cstdio>

#include "platform/file_system.h"

namespace {

constexpr size_t kHalf = 2048;

}  // namespace

bool ComputeQuickDigest(const std::string& path, std::optional<bool> sampled, MD5Digest& digest) {
  if (platform::IsDirectory(path)) return false;
  FILE* f = platform::OpenFile(path, "rb");
  if (!f) return false;
  uint8_t sample[kQuickDigestSample] = {};
  off_t size = 0;
  if (::fseeko(f, 0, SEEK_END) == 0) size = ::ftello(f);
  if (size < 0) size = 0;
  std::rewind(f);
  const bool takeEnds = sampled.value_or(static_cast<uint64_t>(size) > kQuickDigestSample);
  if (takeEnds) {
    (void)std::fread(sample, 1, kHalf, f);
    if (::fseeko(f, -static_cast<off_t>(kHalf), SEEK_END) == 0) (void)std::fread(sample + kHalf, 1, kHalf, f);
    const uint32_t word = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i) sample[2 * kHalf + i] = static_cast<uint8_t>(word >> (8 * i));
  } else {
    (void)std::fread(sample, 1, kQuickDigestSample, f);
  }
  std::fclose(f);
  digest.Compute(sample, sizeof sample);
  return true;
}

std::string FileQuickDigest(const std::string& path) {
  MD5Digest digest;
  if (!ComputeQuickDigest(path, std::nullopt, digest)) return {};
  return digest.ToHex();
}

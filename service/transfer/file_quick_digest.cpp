#include "service/transfer/file_quick_digest.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/file_system.h"

namespace {

constexpr size_t kHalf = 2048;

// Reads up to length bytes at offset; what the file does not hold stays as it was.
void ReadAt(int fd, uint8_t* into, size_t length, uint64_t offset) {
  size_t got = 0;
  while (got < length) {
    const ssize_t n = ::pread(fd, into + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    got += static_cast<size_t>(n);
  }
}

}  // namespace

bool ComputeQuickDigest(const std::string& path, std::optional<bool> sampled, MD5Digest& digest) {
  // A FIFO or a device in a shared folder must not hold a listing up: only regular files are read.
  uint64_t size = 0;
  const int fd = platform::OpenRegularFile(path, size);
  if (fd < 0) return false;
  uint8_t sample[kQuickDigestSample] = {};
  const bool takeEnds = sampled.value_or(size > kQuickDigestSample);
  if (takeEnds) {
    ReadAt(fd, sample, kHalf, 0);
    if (size >= kHalf) ReadAt(fd, sample + kHalf, kHalf, size - kHalf);
    const uint32_t word = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i) sample[2 * kHalf + i] = static_cast<uint8_t>(word >> (8 * i));
  } else {
    ReadAt(fd, sample, kQuickDigestSample, 0);
  }
  ::close(fd);
  digest.Compute(sample, sizeof sample);
  return true;
}

std::string FileQuickDigest(const std::string& path) {
  MD5Digest digest;
  if (!ComputeQuickDigest(path, std::nullopt, digest)) return {};
  return digest.ToHex();
}

std::string QuickDigestText(const std::string& text) {
  // 32 zeros stand for a digest nobody computed (a listing's entry, every FTP and web task).
  if (text.size() != 32 || text.find_first_not_of('0') == std::string::npos) return {};
  std::string lower;
  for (char c : text) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    lower += c;
  }
  if (lower.find_first_not_of('0') == std::string::npos) return {};
  return lower;
}

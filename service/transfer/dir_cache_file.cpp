/*
 * Saves a folder's listing beside its files and reads it back while it is fresh, with Encode and
 * Decode sharing one fixed head layout whose offsets must change together.
 */
#include "service/transfer/dir_cache_file.h"

#include "platform/file_system.h"

namespace {

void PutU32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Checks no bounds: the caller makes sure that four bytes follow the offset, as Decode does with
// its head test.
uint32_t GetU32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  // The step through uint8_t matters where char is signed: a byte of 0xFF would otherwise widen to
  // 0xFFFFFFFF and overwrite the higher bytes.
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
  return value;
}

}  // namespace

std::string DirCacheFile::PathFor(const std::string& localFolder) { return localFolder + "/.dircache"; }

bool DirCacheFile::Read(const std::string& localFolder, time_t now) {
  const std::string path = PathFor(localFolder);
  const platform::FileStatus status = platform::StatFile(path);
  if (!status.exists || status.isDirectory || now - status.modified >= kLifetimeSeconds) return false;
  std::string bytes;
  return platform::ReadWholeFile(path, bytes) && Decode(bytes);
}

bool DirCacheFile::Write(const std::string& localFolder) const {
  return platform::WriteFileAtomic(PathFor(localFolder), Encode());
}

std::string DirCacheFile::Encode() const {
  std::string out;
  out.reserve(kHeadSize + text.size());
  PutU32(out, static_cast<uint32_t>(total >> 32));
  PutU32(out, static_cast<uint32_t>(total));
  out.append(reinterpret_cast<const char*>(digest.bytes), sizeof digest.bytes);
  PutU32(out, static_cast<uint32_t>(text.size()));
  out += text;
  return out;
}

bool DirCacheFile::Decode(const std::string& bytes) {
  if (bytes.size() < kHeadSize) return false;
  const uint32_t length = GetU32(bytes, 24);
  // The test above keeps this subtraction from wrapping. Of 40 bytes, 12 follow the head, so a
  // length of 13 is refused.
  if (length > bytes.size() - kHeadSize) return false;
  // Fields are set only after both tests, so refused bytes leave the earlier values in place.
  total = (static_cast<uint64_t>(GetU32(bytes, 0)) << 32) | GetU32(bytes, 4);
  for (size_t i = 0; i < sizeof digest.bytes; ++i) digest.bytes[i] = static_cast<uint8_t>(bytes[8 + i]);
  text = bytes.substr(kHeadSize, length);
  return true;
}

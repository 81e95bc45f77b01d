/*
 * Does the file work of a partial download: naming, space checks, and reads and writes at given
 * offsets of the data and bitmap files. SetStem fixes the paths that the other calls use;
 * CreateFresh or an existing pair of files comes next, then OpenData, which opens the two
 * descriptors. Reads and writes through those descriptors fail while they are -1. The bitmap file
 * is addressed in two ranges, words from byte 0 and the tail from tailStart_, so OpenData must be
 * given the right word count.
 */
#include "service/transfer/block_map_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace {

constexpr size_t kNameMax = 255;
// Parts one pwritev takes at most (the system's limit).
constexpr size_t kMaxParts = 1024;

// On-disk bytes of one GBK character (3 when it does not convert: the most a GBK character takes).
size_t DiskBytes(const std::string& gbkChar) {
  std::string utf8;
  return platform::GbkToUtf8(gbkChar, utf8) ? utf8.size() : 3;
}

// Loops because pwrite may take fewer bytes than asked. On failure some of the bytes may already
// be in the file.
bool WriteAll(int fd, const uint8_t* data, size_t count, uint64_t offset) {
  while (count > 0) {
    const ssize_t n = ::pwrite(fd, data, count, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A write of 0 bytes sets no errno, so one is given here for callers that report it; going
      // on could loop forever.
      errno = EIO;
      return false;
    }
    data += n;
    count -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Reads up to count bytes at offset; the bytes read (fewer at the end of the file or on an error).
size_t ReadAt(int fd, uint8_t* out, size_t count, uint64_t offset) {
  size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd, out + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both stop the loop, so callers compare the count returned with
    // the one they wanted.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

bool CreateEmpty(const std::string& native) {
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

bool Readable(const std::string& native) {
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

BlockMapFile::~BlockMapFile() { CloseData(); }

std::string BlockMapFile::StemFor(const std::string& folder, const std::string& name) {
  // The longest suffix has 8 bytes, which leaves 247 for the name.
  const size_t budget = kNameMax - std::strlen(kBitmapTempSuffix);
  std::string utf8;
  if (platform::GbkToUtf8(name, utf8) && utf8.size() <= budget) return folder + name;
  std::string kept;
  size_t used = 0;
  for (size_t i = 0; i < name.size();) {
    const unsigned char lead = static_cast<unsigned char>(name[i]);
    // A lead byte from 0x81 to 0xFE takes the next byte with it, so a pair is not split; a lead
    // byte at the very end stands alone.
    const size_t width = (lead >= 0x81 && lead <= 0xFE && i + 1 < name.size()) ? 2 : 1;
    const std::string one = name.substr(i, width);
    const size_t bytes = DiskBytes(one);
    // For a name of 100 characters of 3 bytes each, 82 are kept (246 bytes), since one more would
    // make 249.
    if (used + bytes > budget) break;
    kept += one;
    used += bytes;
    i += width;
  }
  return folder + kept;
}

BlockMapFile::Capacity BlockMapFile::CheckCapacity(const std::string& folder, uint64_t size, uint64_t allocated,
                                                   std::string& why) {
  std::string native;
  // Where the path or a system query gives no answer, the result is kFits: a download is refused
  // only on figures that are known.
  if (!platform::NativePath(folder.empty() ? std::string(".") : folder, native)) return Capacity::kFits;
  if (native.empty()) native = ".";
  char line[160];
  const long bits = ::pathconf(native.c_str(), _PC_FILESIZEBITS);
  if (bits > 0 && bits < 64) {
    // The bit count includes the sign, so 32 bits allow 2147483647 bytes.
    const uint64_t largest = (uint64_t{1} << (bits - 1)) - 1;
    if (size > largest) {
      std::snprintf(line, sizeof line, "%llu bytes is more than the largest file here (%llu bytes)",
                    static_cast<unsigned long long>(size), static_cast<unsigned long long>(largest));
      why = line;
      return Capacity::kTooLarge;
    }
  }
  struct statvfs fs {};
  if (::statvfs(native.c_str(), &fs) != 0) return Capacity::kFits;
  // f_bavail is the space open to ordinary users, without the reserved blocks, counted in units of
  // f_frsize.
  const uint64_t free = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  // Bytes already allocated need no new space: size 100 with 40 allocated needs 60. The comparison
  // keeps the unsigned subtraction from wrapping.
  const uint64_t needed = size > allocated ? size - allocated : 0;
  if (needed > free) {
    std::snprintf(line, sizeof line, "%llu more bytes needed, %llu free", static_cast<unsigned long long>(needed),
                  static_cast<unsigned long long>(free));
    why = line;
    return Capacity::kNoSpace;
  }
  return Capacity::kFits;
}

bool BlockMapFile::SetStem(const std::string& stem) {
  std::string data = stem + kDataSuffix;
  std::string bitmap = stem + kBitmapSuffix;
  std::string nativeData, nativeBitmap, nativeTemp;
  // All three paths are converted before a member changes, so a failure leaves the earlier stem in
  // force.
  if (!platform::NativePath(data, nativeData) || !platform::NativePath(bitmap, nativeBitmap) ||
      !platform::NativePath(stem + kBitmapTempSuffix, nativeTemp)) {
    return false;
  }
  dataPath_ = std::move(data);
  bitmapPath_ = std::move(bitmap);
  nativeData_ = std::move(nativeData);
  nativeBitmap_ = std::move(nativeBitmap);
  nativeBitmapTemp_ = std::move(nativeTemp);
  return true;
}

bool BlockMapFile::CanResume() const { return Readable(nativeBitmap_) && Readable(nativeData_); }

uint64_t BlockMapFile::DataLength() const {
  struct stat st {};
  return ::stat(nativeData_.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

uint64_t BlockMapFile::DataAllocated() const {
  struct stat st {};
  // st_blocks counts units of 512 bytes whatever the block size of the file system. For a file
  // with holes this can be far less than its length.
  return ::stat(nativeData_.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_blocks) * 512 : 0;
}

std::vector<std::pair<uint64_t, uint64_t>> BlockMapFile::DataHoles() const {
  std::vector<std::pair<uint64_t, uint64_t>> holes;
  const int fd = ::open(nativeData_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return holes;
  struct stat st {};
  const off_t length = ::fstat(fd, &st) == 0 ? st.st_size : 0;
  off_t at = 0;
  while (at < length) {
    // A file system that cannot tell reports one hole at the end of the file.
    const off_t hole = ::lseek(fd, at, SEEK_HOLE);
    if (hole < 0 || hole >= length) break;
    off_t data = ::lseek(fd, hole, SEEK_DATA);
    if (data < 0 || data > length) data = length;  // ENXIO: the hole runs to the end
    // A range that does not advance ends the scan, so the loop cannot stay at one place.
    if (data <= hole) break;
    holes.emplace_back(static_cast<uint64_t>(hole), static_cast<uint64_t>(data));
    at = data;
  }
  ::close(fd);
  return holes;
}

bool BlockMapFile::ReadBitmap(size_t maxWords, uint64_t maxTail, size_t headBytes, StoredBitmap& stored) const {
  const int fd = ::open(nativeBitmap_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const uint64_t length = ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  const uint64_t wordBytes = uint64_t{maxWords} * 4;
  // The length is compared with the words first, so that the subtraction cannot wrap for a shorter
  // file.
  stored.longer = length > wordBytes && length - wordBytes > maxTail;
  // Only whole words count: a file of 10 bytes gives at most 2 words.
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(length / 4, maxWords));
  std::vector<uint8_t> bytes(wanted * 4);
  const size_t got = ReadAt(fd, bytes.data(), bytes.size(), 0);
  stored.words.assign(got / 4, 0);
  for (size_t i = 0; i < stored.words.size(); ++i) {
    // Built byte by byte, lowest first, whatever the machine's order: bytes 01 00 00 80 become
    // 0x80000001.
    for (int b = 0; b < 4; ++b) stored.words[i] |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
  }
  stored.tailHead.clear();
  // A tail begins only after the full maxWords words; a file that ends sooner, or words read
  // short, leave tailHead empty.
  if (got == wordBytes && length > wordBytes) {
    stored.tailHead.resize(static_cast<size_t>(std::min<uint64_t>(length - wordBytes, headBytes)));
    const size_t head =
        ReadAt(fd, reinterpret_cast<uint8_t*>(stored.tailHead.data()), stored.tailHead.size(), wordBytes);
    stored.tailHead.resize(head);
  }
  ::close(fd);
  return true;
}

bool BlockMapFile::CreateFresh() {
  // A bitmap that is already missing is fine. With another error the data file is left as it was,
  // still beside its bitmap.
  if (::unlink(nativeBitmap_.c_str()) != 0 && errno != ENOENT) return false;
  ::unlink(nativeBitmapTemp_.c_str());
  return CreateEmpty(nativeData_) && CreateEmpty(nativeBitmap_);
}

bool BlockMapFile::OpenData(size_t bitmapWords, uint64_t tailBytes) {
  CloseData();
  dataFd_ = ::open(nativeData_.c_str(), O_RDWR | O_CLOEXEC);
  bitmapFd_ = ::open(nativeBitmap_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  struct stat st {};
  tailStart_ = uint64_t{bitmapWords} * 4;
  // The bitmap file is only ever lengthened here: 3 words and a tail of 64 bytes ask for 76 bytes,
  // and a longer file keeps its length.
  const off_t length = static_cast<off_t>(tailStart_ + tailBytes);
  // Zero words are blocks not written: a file cut short by a crash reads the same.
  if (dataFd_ < 0 || bitmapFd_ < 0 || ::fstat(bitmapFd_, &st) != 0 ||
      (st.st_size < length && ::ftruncate(bitmapFd_, length) != 0)) {
    CloseData();
    return false;
  }
  return true;
}

ssize_t SystemDataWrite(int fd, const iovec* parts, int count, off_t offset) {
  return ::pwritev(fd, parts, count, offset);
}

int BlockMapFile::WriteData(uint64_t offset, const uint8_t* data, uint32_t count) {
  // The const_cast is needed because iovec has no const form; pwritev only reads from the buffer.
  return WriteData(offset, std::vector<iovec>{{const_cast<uint8_t*>(data), count}});
}

// Takes the parts by value because it moves their starts and lengths forward as bytes go out. The
// error comes back as the result, not through errno.
int BlockMapFile::WriteData(uint64_t offset, std::vector<iovec> parts) {
  if (dataFd_ < 0) return EBADF;
  // Empty parts at the front are passed over, so that each call has bytes to write and a result of
  // 0 can be taken as a failure.
  size_t first = 0;
  while (first < parts.size() && parts[first].iov_len == 0) ++first;
  while (first < parts.size()) {
    const int count = static_cast<int>(std::min<size_t>(parts.size() - first, kMaxParts));
    const ssize_t n = write_(dataFd_, parts.data() + first, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // A write call that fails with errno 0 must still give an error, since 0 tells the caller that
    // every byte went.
    if (n < 0) return errno != 0 ? errno : EIO;
    if (n == 0) return EIO;
    offset += static_cast<uint64_t>(n);
    // Drops what went: whole parts, then the front of a part written in part.
    for (size_t left = static_cast<size_t>(n); left > 0;) {
      // With parts of 100 and 50 bytes and 120 written, the first is dropped and the second goes
      // on 20 bytes in, with 30 left.
      if (parts[first].iov_len <= left) {
        left -= parts[first].iov_len;
        ++first;
      } else {
        parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
        parts[first].iov_len -= left;
        left = 0;
      }
    }
    while (first < parts.size() && parts[first].iov_len == 0) ++first;
  }
  return 0;
}

bool BlockMapFile::SyncBitmap() { return bitmapFd_ >= 0 && ::fdatasync(bitmapFd_) == 0; }

bool BlockMapFile::ReadData(uint64_t offset, uint8_t* out, size_t count) const {
  return dataFd_ >= 0 && ReadAt(dataFd_, out, count, offset) == count;
}

bool BlockMapFile::ReadTail(uint64_t offset, uint8_t* out, size_t count) const {
  return bitmapFd_ >= 0 && ReadAt(bitmapFd_, out, count, tailStart_ + offset) == count;
}

bool BlockMapFile::WriteTail(uint64_t offset, const uint8_t* data, size_t count) {
  return bitmapFd_ >= 0 && WriteAll(bitmapFd_, data, count, tailStart_ + offset);
}

bool BlockMapFile::ResetTail(uint64_t tailBytes) {
  // Cutting the file back to the words and then growing it makes the whole tail read as zeros,
  // while the words before it stay untouched.
  return bitmapFd_ >= 0 && ::ftruncate(bitmapFd_, static_cast<off_t>(tailStart_)) == 0 &&
         ::ftruncate(bitmapFd_, static_cast<off_t>(tailStart_ + tailBytes)) == 0;
}

bool BlockMapFile::SyncData() { return dataFd_ >= 0 && ::fdatasync(dataFd_) == 0; }

bool BlockMapFile::WriteBitmapWords(size_t firstWord, const std::vector<uint32_t>& words) {
  if (bitmapFd_ < 0) return false;
  std::vector<uint8_t> bytes(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) {
    // The lowest byte goes first, matching the way ReadBitmap puts words together.
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
  }
  // Words before firstWord and after the last one given are not touched, so a caller can write
  // just a changed range.
  return WriteAll(bitmapFd_, bytes.data(), bytes.size(), static_cast<uint64_t>(firstWord) * 4);
}

void BlockMapFile::CloseData() {
  if (dataFd_ >= 0) ::close(dataFd_);
  if (bitmapFd_ >= 0) ::close(bitmapFd_);
  // Set back to -1 so that a second call, such as the destructor's, does not close a descriptor
  // number that may by then belong to another file.
  dataFd_ = -1;
  bitmapFd_ = -1;
}

bool BlockMapFile::MoveDataOnto(const std::string& target) {
  std::string native;
  // rename swaps the name in one step, so the target is either the old file or the complete new
  // one; it fails across file systems. An open data descriptor stays on the renamed file.
  return platform::NativePath(target, native) && ::rename(nativeData_.c_str(), native.c_str()) == 0;
}

// Results are ignored, so files that are already gone do no harm.
void BlockMapFile::RemoveBitmap() {
  ::unlink(nativeBitmap_.c_str());
  ::unlink(nativeBitmapTemp_.c_str());
}

void BlockMapFile::RemoveData() { ::unlink(nativeData_.c_str()); }

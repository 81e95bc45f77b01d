/*
 * Finds the place name for an address by following offsets through the database. LookUpIpLocation
 * makes one Reader per lookup; ReadLocation uses it to find the index record, check the address
 * range and read the first text and the area, either of which may be stored elsewhere. The bytes
 * come through ByteSource::ReadAt, which refuses a range outside the data, and a failed read
 * travels up as kDamaged. A first text read before the failure is kept in the result.
 */
#include "iplookup/ip_database.h"

#include <sys/stat.h>

#include <cstring>
#include <optional>

#include "common/gbk_text.h"

namespace {

constexpr uint64_t kHeaderSize = 8;
constexpr uint64_t kIndexRecordSize = 7;
constexpr int kMaxRedirects = 8;
constexpr size_t kTextLimit = 39;        // longer texts are cut to this many bytes
constexpr size_t kTextScanLimit = 1024;  // a text without its zero byte within this is damage
constexpr uint8_t kRedirectRecord = 1;
constexpr uint8_t kRedirectText = 2;

// Bounds-checked little-endian reads and a budget of redirections.
class Reader {
 public:
  explicit Reader(const ByteSource& source) : source_(source) {}

  bool Byte(uint64_t offset, uint8_t& value) const { return source_.ReadAt(offset, &value, 1); }
  bool Number(uint64_t offset, int bytes, uint32_t& value) const {
    uint8_t raw[4] = {};
    if (!source_.ReadAt(offset, raw, static_cast<size_t>(bytes))) return false;
    value = 0;
    // Starts from the highest byte, so 01 02 03 gives 0x030201. bytes may be at most 4, the size
    // of raw.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | raw[i];
    return true;
  }
  // Follows the 24-bit offset stored after the byte at offset; false beyond the budget.
  bool Redirect(uint64_t offset, uint64_t& target) {
    uint32_t value = 0;
    // The count runs over the whole lookup, so offsets that point in a circle end at the ninth
    // redirection.
    if (++redirects_ > kMaxRedirects || !Number(offset + 1, 3, value)) return false;
    target = value;
    return true;
  }
  // The text at offset (cut to 39 bytes) and the offset just after its zero byte.
  bool Text(uint64_t offset, std::string& text, uint64_t& end) const {
    std::string read;
    for (size_t i = 0; i < kTextScanLimit; ++i) {
      uint8_t c = 0;
      if (!Byte(offset + i, c)) return false;
      if (c == 0) {
        text = std::move(read);
        end = offset + i + 1;
        return true;
      }
      // Bytes beyond the limit are dropped but still scanned, since end must lie after the real
      // zero byte, where the area may start.
      if (read.size() < kTextLimit) read += static_cast<char>(c);
    }
    return false;
  }

 private:
  const ByteSource& source_;
  int redirects_ = 0;
};

// Reads a text whose first byte is known: 0 is the empty text.
bool TextFrom(const Reader& reader, uint64_t offset, uint8_t firstByte, std::string& text, uint64_t& end) {
  if (firstByte != 0) return reader.Text(offset, text, end);
  text.clear();
  end = offset + 1;
  return true;
}

// The index record for the address: the last whose start address is not above it.
bool FindIndexRecord(const Reader& reader, uint32_t address, uint64_t& recordOffset) {
  uint32_t first = 0;
  uint32_t last = 0;
  if (!reader.Number(0, 4, first) || !reader.Number(4, 4, last) || last < first || first < kHeaderSize) return false;
  // Both offsets name a record, hence the added 1: offsets 100 and 121 give 21 / 7 + 1 = 4
  // records.
  const uint64_t count = (static_cast<uint64_t>(last) - first) / kIndexRecordSize + 1;
  uint64_t lo = 0;
  uint64_t hi = count;
  // Record hi is not a candidate. With starts 0, 10, 20, 30 and address 25, mid 2 moves lo to 2,
  // mid 3 moves hi to 3, and record 2 is left. An equal start closes the range at once.
  while (lo + 1 < hi) {
    const uint64_t mid = (lo + hi) / 2;
    uint32_t start = 0;
    if (!reader.Number(first + kIndexRecordSize * mid, 4, start)) return false;
    if (start > address) {
      hi = mid;
    } else if (start < address) {
      lo = mid;
    } else {
      lo = hi = mid;
    }
  }
  uint32_t offset = 0;
  if (!reader.Number(first + kIndexRecordSize * lo + 4, 3, offset)) return false;
  recordOffset = offset;
  return true;
}

enum class Outcome { kFound, kOutOfRange, kDamaged };

// firstText is set once the first text has been read, whatever happens to the area.
Outcome ReadLocation(Reader& reader, uint32_t address, std::optional<std::string>& firstText, std::string& area) {
  uint64_t record = 0;
  uint32_t endAddress = 0;
  if (!FindIndexRecord(reader, address, record) || !reader.Number(record, 4, endAddress)) return Outcome::kDamaged;
  // The address lies in a gap behind this record's range; no text has been read yet.
  if (address > endAddress) return Outcome::kOutOfRange;

  uint64_t pos = record + 4;
  uint8_t mode = 0;
  if (!reader.Byte(pos, mode)) return Outcome::kDamaged;
  // Redirect takes its offset by value, so pos can be source and target at once. The new place has
  // its own mode byte, which may be 2.
  if (mode == kRedirectRecord && (!reader.Redirect(pos, pos) || !reader.Byte(pos, mode))) return Outcome::kDamaged;
  uint64_t textPos = pos;
  uint64_t areaPos = 0;
  uint8_t firstByte = mode;
  if (mode == kRedirectText) {
    // The area stays behind the mode byte and its three offset bytes, not behind the text that is
    // stored elsewhere.
    areaPos = pos + 4;
    if (!reader.Redirect(pos, textPos) || !reader.Byte(textPos, firstByte)) return Outcome::kDamaged;
  }
  // The first text may be redirected only once, so another redirection byte in its place counts as
  // damage.
  if (firstByte == kRedirectRecord || firstByte == kRedirectText) return Outcome::kDamaged;
  uint64_t textEnd = 0;
  std::string text;
  if (!TextFrom(reader, textPos, firstByte, text, textEnd)) return Outcome::kDamaged;
  firstText = std::move(text);
  if (mode != kRedirectText) areaPos = textEnd;

  uint8_t areaByte = 0;
  if (!reader.Byte(areaPos, areaByte)) return Outcome::kDamaged;
  while (areaByte == kRedirectText) {
    if (!reader.Redirect(areaPos, areaPos)) return Outcome::kDamaged;
    if (areaPos == 0) return Outcome::kFound;  // some databases point an empty area at 0
    if (!reader.Byte(areaPos, areaByte)) return Outcome::kDamaged;
  }
  if (areaByte == kRedirectRecord) return Outcome::kDamaged;
  uint64_t areaEnd = 0;
  return TextFrom(reader, areaPos, areaByte, area, areaEnd) ? Outcome::kFound : Outcome::kDamaged;
}

}  // namespace

bool MemorySource::ReadAt(uint64_t offset, void* out, size_t length) const {
  // Comparing with size_ - offset avoids the sum offset + length, which could wrap; the first test
  // keeps the difference from going below zero.
  if (offset > size_ || length > size_ - offset) return false;
  std::memcpy(out, data_ + offset, length);
  return true;
}

FileSource::FileSource(FILE* file) : file_(file) {
  struct stat status {};
  // Without a usable file size_ stays 0, and ReadAt then refuses to read even one byte before it
  // touches file_.
  if (file_ != nullptr && ::fstat(fileno(file_), &status) == 0 && status.st_size > 0) {
    size_ = static_cast<uint64_t>(status.st_size);
  }
}

bool FileSource::ReadAt(uint64_t offset, void* out, size_t length) const {
  if (offset > size_ || length > size_ - offset) return false;
  // Seek and read are two calls on the FILE's one position, so two threads must not read through
  // the same file at once.
  if (::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  return std::fread(out, 1, length, file_) == length;
}

IpLocation LookUpIpLocation(const ByteSource& database, uint32_t address) {
  Reader reader(database);
  std::optional<std::string> firstText;
  std::string area;
  const Outcome outcome = ReadLocation(reader, address, firstText, area);
  IpLocation location;
  if (firstText) {
    location.text = *firstText;
    location.console = *firstText + "\t";
  }
  switch (outcome) {
    case Outcome::kFound:
      location.text += area;
      break;
    case Outcome::kOutOfRange:
      location.text += GBK("未知");
      location.console += GBK("未知数据") + "\n";
      break;
    case Outcome::kDamaged:
      location.text += GBK("未知");
      location.console += "There is something wrong....\n";
      break;
  }
  return location;
}

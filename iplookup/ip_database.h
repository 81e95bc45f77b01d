#pragma once
// Looking an IPv4 address up in a location database in the public QQWry.Dat layout (numbers
// little-endian, offsets from the start of the file):
//   header: offset of the first and of the last 7-byte index record;
//   index record: start address (32 bits), offset of the address record (24 bits);
//   address record: end address (32 bits), then the location data;
//   location data: 1 + offset (the data continues there), 2 + offset (the first text is there,
//     the area follows these 4 bytes), or the first text in place with the area after it;
//   area: 2 + offset (the area is there, again as often as it occurs), 0 (no area), or the text;
//   texts: GBK bytes ending in a zero byte.
// The file is outside input: every offset is checked against its size, at most 8 redirections
// are followed, and data that is not as described gives "未知" (unknown).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The bytes of a database.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // False when the bytes do not all lie inside the source.
  virtual bool ReadAt(uint64_t offset, void* out, size_t length) const = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* out, size_t length) const override;

 private:
  const uint8_t* data_;
  size_t size_;
};

// An open file; not owned.
class FileSource : public ByteSource {
 public:
  explicit FileSource(FILE* file);
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* out, size_t length) const override;

 private:
  FILE* file_;
  uint64_t size_ = 0;
};

struct IpLocation {
  std::string text;     // first text and area joined (GBK), at most 78 bytes
  std::string console;  // the diagnostic lines the lookup writes
};

// The location of the address (a.b.c.d is a * 2^24 + b * 2^16 + c * 2^8 + d).
IpLocation LookUpIpLocation(const ByteSource& database, uint32_t address);

#pragma once
// Builds small location databases in the QQWry.Dat layout for tests (no real database is used):
// a header, the location data of every range, and the index of 7-byte records at the end.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

class IpDatabaseBuilder {
 public:
  // How a range's location data is stored.
  enum class Layout {
    kInPlace,        // first text, then the area, right after the end address
    kTextPointer,    // 2 + offset of the first text, then the area
    kRecordPointer,  // 1 + offset of location data stored in place
    kAreaPointer,    // first text in place, then 2 + offset of the area text
  };

  IpDatabaseBuilder() : bytes_(8, 0) {}

  // Adds a range (ranges must be added in ascending order); the offset of its address record.
  uint32_t Add(uint32_t start, uint32_t end, const std::string& text, const std::string& area,
               Layout layout = Layout::kInPlace) {
    uint32_t record = 0;
    switch (layout) {
      case Layout::kInPlace:
        record = Put32(end);
        PutText(text);
        PutArea(area);
        break;
      case Layout::kTextPointer: {
        const uint32_t at = PutText(text);
        record = Put32(end);
        PutPointer(2, at);
        PutArea(area);
        break;
      }
      case Layout::kRecordPointer: {
        const uint32_t at = PutText(text);
        PutArea(area);
        record = Put32(end);
        PutPointer(1, at);
        break;
      }
      case Layout::kAreaPointer: {
        const uint32_t at = PutText(area);
        record = Put32(end);
        PutText(text);
        PutPointer(2, at);
        break;
      }
    }
    index_.push_back({start, record});
    return record;
  }

  // Raw bytes at the current end (for hand-made damage); their offset.
  uint32_t PutBytes(const std::vector<uint8_t>& raw) {
    const uint32_t at = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
    return at;
  }
  uint32_t Put32(uint32_t value) { return PutBytes(Le(value, 4)); }
  uint32_t PutText(const std::string& text) {
    const uint32_t at = PutBytes(std::vector<uint8_t>(text.begin(), text.end()));
    PutBytes({0});
    return at;
  }
  uint32_t PutPointer(uint8_t mode, uint32_t target) {
    std::vector<uint8_t> raw = Le(target, 3);
    raw.insert(raw.begin(), mode);
    return PutBytes(raw);
  }
  // An empty area is a single 0.
  void PutArea(const std::string& area) {
    if (area.empty())
      PutBytes({0});
    else
      PutText(area);
  }
  // The offset the next bytes go to.
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
  // Adds an index record for a hand-made address record.
  void AddIndex(uint32_t start, uint32_t record) { index_.push_back({start, record}); }

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> out = bytes_;
    const uint32_t first = static_cast<uint32_t>(out.size());
    for (const auto& [start, record] : index_) {
      const std::vector<uint8_t> s = Le(start, 4);
      const std::vector<uint8_t> r = Le(record, 3);
      out.insert(out.end(), s.begin(), s.end());
      out.insert(out.end(), r.begin(), r.end());
    }
    const uint32_t last = first + 7 * static_cast<uint32_t>(index_.size() - 1);
    const std::vector<uint8_t> f = Le(first, 4);
    const std::vector<uint8_t> l = Le(last, 4);
    std::copy(f.begin(), f.end(), out.begin());
    std::copy(l.begin(), l.end(), out.begin() + 4);
    return out;
  }

  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  static std::vector<uint8_t> Le(uint32_t value, int count) {
    std::vector<uint8_t> raw;
    for (int i = 0; i < count; ++i) raw.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return raw;
  }

  std::vector<uint8_t> bytes_;
  std::vector<std::pair<uint32_t, uint32_t>> index_;
};

// a.b.c.d as the lookup takes it.
constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 24 | b << 16 | c << 8 | d; }

}  // namespace testsupport

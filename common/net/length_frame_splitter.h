#pragma once
// Cuts a byte stream of length frames (a 32-bit little-endian length, then that many bytes) into
// their payloads as the bytes arrive, however the reads split them.

#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

class LengthFrameSplitter {
 public:
  enum class Next {
    kFrame,     // payload holds the next frame's bytes
    kNeedMore,  // no whole frame yet: Feed more
    kBad,       // a length of 0 or above the limit: the stream cannot be read further
  };

  explicit LengthFrameSplitter(uint32_t maxLength) : maxLength_(maxLength) {}

  void Feed(const char* data, size_t size) { received_.append(data, size); }
  // Takes the next whole frame out of what was fed.
  Next Take(std::string& payload);

 private:
  const uint32_t maxLength_;
  std::string received_;
  size_t start_ = 0;  // of the first frame not yet taken
};

}  // namespace net

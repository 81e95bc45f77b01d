#include "common/net/length_frame_splitter.h"

namespace net {

LengthFrameSplitter::Next LengthFrameSplitter::Take(std::string& payload) {
  const size_t held = received_.size() - start_;
  if (held < 4) {
    received_.erase(0, start_);
    start_ = 0;
    return Next::kNeedMore;
  }
  const auto* word = reinterpret_cast<const unsigned char*>(received_.data() + start_);
  const uint32_t length = word[0] | (word[1] << 8) | (word[2] << 16) | (static_cast<uint32_t>(word[3]) << 24);
  if (length == 0 || length > maxLength_) return Next::kBad;
  if (held - 4 >= length) {
    payload.assign(received_, start_ + 4, length);
    start_ += 4 + length;
    return Next::kFrame;
  }
  // Only the start of a frame is here: drop what was taken and make room for the rest at once.
  received_.erase(0, start_);
  start_ = 0;
  received_.reserve(4 + length);
  return Next::kNeedMore;
}

}  // namespace net

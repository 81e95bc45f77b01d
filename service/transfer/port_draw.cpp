/*
 * Draws pseudo-random ports: the generator steps two words, and DrawPort filters the low halves of
 * its output.
 */
#include "service/transfer/port_draw.h"

uint32_t MultiplyWithCarry::Next() {
  z_ = 36969u * (z_ & 0xFFFFu) + (z_ >> 16);
  w_ = 18000u * (w_ & 0xFFFFu) + (w_ >> 16);
  // The low 16 bits come from w_ alone: seed 1 makes w_ 18000, so the first port drawn is 18000.
  return (z_ << 16) + w_;
}

uint32_t ProcessSeed(uint32_t seconds, uint32_t processId) {
  // A multiplication by an odd constant spreads neighbouring ids over the whole word.
  return seconds ^ (processId * 2654435761u);
}

uint32_t PortDraw::Next() {
  std::lock_guard<std::mutex> guard(lock_);
  return generator_.Next();
}

uint16_t DrawPort(const std::function<uint32_t()>& next, uint16_t avoid) {
  for (int i = 0; i < kMaxPortDraws; ++i) {
    const uint16_t port = static_cast<uint16_t>(next() & 0xFFFFu);
    if (port >= kLowestRandomPort && port != avoid) return port;
  }
  return 0;
}

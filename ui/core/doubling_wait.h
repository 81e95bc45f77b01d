#pragma once
// A wait that grows after each failure or refusal in a row: first, doubled `doublings` times, at
// most `most`.

#include <cstdint>

constexpr int64_t DoublingWait(int64_t first, int64_t most, uint32_t doublings) {
  int64_t wait = first;
  for (uint32_t i = 0; i < doublings && wait < most; ++i) wait *= 2;
  return wait < most ? wait : most;
}

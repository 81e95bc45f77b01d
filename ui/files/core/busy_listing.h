#pragma once
// What an asker does when a peer answers that it is too busy to list a folder now: it asks again
// after kRetryMs, twice as long after each further busy answer (at most kRetryMaxMs), and gives
// the folder up after kAnswers busy answers. The folder download and the folder page keep to it
// alike.
//
// The folder downloads together, and each folder page, keep at most kAskedAtOnce listings of one
// peer asked for at once: a peer lists two folders of one asker at a time, lets four more wait and
// turns the rest away busy. Two keep the peer's two places for the asker in use, the next asked
// for as soon as one ends; a request that waited at the peer would hear nothing until its turn
// (a minute of silence is taken for a lost request, and the folder given up after three), and the
// waiting places stay for the asker's pages.

#include <cstddef>
#include <cstdint>

#include "ui/core/doubling_wait.h"

namespace busylisting {

inline constexpr int64_t kRetryMs = 3 * 1000;
inline constexpr int64_t kRetryMaxMs = 30 * 1000;
inline constexpr int32_t kAnswers = 20;
inline constexpr size_t kAskedAtOnce = 2;

// The wait before the next asking, after `before` busy answers that were waited for already.
constexpr int64_t WaitAfter(int32_t before) {
  return DoublingWait(kRetryMs, kRetryMaxMs, before > 0 ? static_cast<uint32_t>(before) : 0);
}

}  // namespace busylisting

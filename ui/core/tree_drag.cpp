/*
 * Works out from mouse positions and timestamps when a drag may start and what a running one has
 * due. After Press, Moved answers true once the drag may start, and it begins when the caller
 * answers with Begin. From then on Advance reports what is due and NextDueMs when to call it
 * again.
 */
#include "ui/core/tree_drag.h"

#include <algorithm>
#include <cstdlib>

void TreeDragTracker::Press(TreeNodeId node, PixelPoint point, int64_t nowMs) {
  Release();
  pressed_ = node;
  pressPoint_ = point;
  pressedAt_ = nowMs;
}

void TreeDragTracker::Release() {
  pressed_ = kNoNode;
  refused_ = false;
  dragging_ = false;
  ticksDone_ = 0;
}

bool TreeDragTracker::Moved(PixelPoint point, bool buttonDown, int64_t nowMs) {
  hoverDue_ = nowMs + kHoverMs;
  if (dragging_ || refused_ || !buttonDown || pressed_ == kNoNode) return false;
  if (std::abs(point.x - pressPoint_.x) < kDragDistance && std::abs(point.y - pressPoint_.y) < kDragDistance)
    return false;
  if (nowMs - pressedAt_ < kMinHoldMs) {
    // The refusal sticks: holding on past 60 ms does not help, as it is cleared by Release, which
    // Press calls too.
    refused_ = true;
    return false;
  }
  return true;
}

void TreeDragTracker::Begin(int64_t nowMs) {
  dragging_ = true;
  dragStart_ = nowMs;
  ticksDone_ = 0;
}

int TreeDragTracker::EdgeStep(int64_t ticks, int y, int clientHeight) {
  int direction = 0;
  int beyond = 0;
  if (y < kEdgeBand) {
    direction = -1;
    beyond = kEdgeBand - y;
  } else if (y > clientHeight - kEdgeBand) {
    direction = 1;
    beyond = y - (clientHeight - kEdgeBand);
  } else {
    return 0;
  }
  // With a height of 300 the lower band starts at 290: y = 335 is 45 beyond, so step is 4 and
  // ticks 4, 8 and 12 scroll.
  const int step = std::max(1, 6 - beyond / 20);
  return ticks % step == 0 ? direction : 0;
}

TreeDragTracker::Due TreeDragTracker::Advance(int64_t nowMs, int y, int clientHeight) {
  Due due;
  if (!dragging_) return due;
  if (hoverDue_ >= 0 && nowMs >= hoverDue_) {
    due.hover = true;
    hoverDue_ = -1;
  }
  // A late call catches up on missed ticks, judging them all by the present y.
  const int64_t ticks = (nowMs - dragStart_) / kScrollTickMs;
  while (ticksDone_ < ticks) due.scroll += EdgeStep(++ticksDone_, y, clientHeight);
  return due;
}

std::optional<int64_t> TreeDragTracker::NextDueMs() const {
  if (!dragging_) return std::nullopt;
  int64_t next = dragStart_ + (ticksDone_ + 1) * kScrollTickMs;
  if (hoverDue_ >= 0) next = std::min(next, hoverDue_);
  return next;
}

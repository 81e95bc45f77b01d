/*
 * Turns the panes' wanted sizes into extents, finds the bar under a point and writes a drag back
 * as new wanted sizes. A drag needs the extents of the current layout, and its result shows only
 * after LayOutPanes runs again.
 */
#include "ui/skin/core/splitter_layout.h"

#include <algorithm>

namespace {
constexpr int kDefaultGap = 2;
}  // namespace

int SplitterGap(bool thin, int gapWidth) {
  if (thin) return 1;
  return gapWidth >= 0 ? gapWidth : kDefaultGap;
}

std::vector<PaneExtent> LayOutPanes(int length, int gap, const std::vector<SplitterPane>& panes) {
  std::vector<PaneExtent> extents(panes.size());
  if (panes.empty()) return extents;
  gap = std::max(0, gap);
  length = std::max(0, length);
  int start = 0;
  const int count = static_cast<int>(panes.size());
  for (int i = 0; i < count; ++i) {
    const int gapsAfter = (count - 1 - i) * gap;
    const int room = std::max(0, length - start - gapsAfter);
    // Room leaves out the gaps still to come: length 100, gap 2 and ideals 30 and 90 before a last
    // pane give sizes 30, 66 and 0.
    const int size = i == count - 1 ? room : std::clamp(panes[static_cast<size_t>(i)].ideal, 0, room);
    extents[static_cast<size_t>(i)] = {start, size};
    start += size + gap;
  }
  return extents;
}

int SplitterBarAt(int position, const std::vector<PaneExtent>& extents, int gap) {
  for (size_t i = 0; i + 1 < extents.size(); ++i) {
    const int begin = extents[i].start + extents[i].size;
    // A gap of 0 still leaves a bar one pixel wide to grab.
    if (position >= begin && position < begin + std::max(1, gap)) return static_cast<int>(i);
  }
  return -1;
}

void DragSplitterBar(std::vector<SplitterPane>& panes, const std::vector<PaneExtent>& extents, int bar, int position) {
  if (bar < 0 || static_cast<size_t>(bar) + 1 >= panes.size() || panes.size() != extents.size()) return;
  const size_t i = static_cast<size_t>(bar);
  const PaneExtent& pane = extents[i];
  const PaneExtent& next = extents[i + 1];
  // Never below the pane's own minimum, so the clamp's bounds stay in order even when both
  // minimums do not fit.
  const int largest = std::max(panes[i].minimum, pane.size + next.size - panes[i + 1].minimum);
  const int size = std::clamp(position - pane.start, panes[i].minimum, largest);
  const int gained = size - pane.size;
  panes[i].ideal = size;
  if (i + 2 < panes.size()) panes[i + 1].ideal = std::max(panes[i + 1].minimum, next.size - gained);
}

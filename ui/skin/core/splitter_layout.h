#pragma once
// The panes of a skinned splitter along its one direction: the gap between panes (1 pixel for a
// thin splitter, else the gap width, 2 unless set), each pane but the last at its ideal size as
// far as the room allows, the last taking the rest, and what dragging a bar does to the sizes.

#include <vector>

// The pixels between two panes.
int SplitterGap(bool thin, int gapWidth);

struct SplitterPane {
  int ideal = 0;    // wanted size; the last pane's is not used
  int minimum = 0;  // a drag does not make the pane smaller
};

// Start and size of each pane in `length` pixels, gap pixels apart.
struct PaneExtent {
  int start = 0;
  int size = 0;
  bool operator==(const PaneExtent&) const = default;
};
std::vector<PaneExtent> LayOutPanes(int length, int gap, const std::vector<SplitterPane>& panes);

// The bar that the point (along the split direction) falls in: the gap after pane i gives i;
// -1 for none.
int SplitterBarAt(int position, const std::vector<PaneExtent>& extents, int gap);

// Dragging bar i so that pane i would end at `position`: pane i's ideal size changes, never
// below its minimum and never so far that pane i + 1 drops below its minimum; a pane after it
// that has an ideal size of its own gives up what pane i gains.
void DragSplitterBar(std::vector<SplitterPane>& panes, const std::vector<PaneExtent>& extents, int bar, int position);

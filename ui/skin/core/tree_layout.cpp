/*
 * Computes where the parts of a tree line go and which lines a scrolled window shows. The
 * constructor brings the sizes and scroll positions into range once, and the other methods rely on
 * that. Vertical positions count lines, horizontal ones pixels.
 */
#include "ui/skin/core/tree_layout.h"

#include <algorithm>

TreeLineParts TreeLinePartsOf(const TreeMetrics& m, const TreeLine& line, int labelTextWidth) {
  TreeLineParts parts;
  const int slot = line.depth * m.indent;
  if (line.hasChildren) {
    // With indent 19 and button size 9, a node at depth 2 has its slot at 38, its button at 43 and
    // its picture at 57.
    const int left = slot + (m.indent - m.buttonSize) / 2;
    const int top = (m.lineHeight - m.buttonSize) / 2;
    parts.button = {left, top, left + m.buttonSize, top + m.buttonSize};
  }
  const int pictureLeft = slot + m.indent;
  const int pictureTop = (m.lineHeight - m.pictureSize) / 2;
  parts.picture = {pictureLeft, pictureTop, pictureLeft + m.pictureSize, pictureTop + m.pictureSize};
  const int labelLeft = parts.picture.right + m.pictureGap;
  parts.label = {labelLeft, 0, labelLeft + std::max(0, labelTextWidth) + 2 * m.labelPadding, m.lineHeight};
  return parts;
}

TreeLayout::TreeLayout(const TreeMetrics& metrics, int lines, int contentWidth, PixelSize client, int scrollX,
                       int scrollY)
    : metrics_(metrics),
      lines_(std::max(0, lines)),
      contentWidth_(std::max(0, contentWidth)),
      client_(client),
      scrollX_(0),
      scrollY_(0) {
  // Must come before ClampY, which divides by the line height through FullLines.
  metrics_.lineHeight = std::max(1, metrics_.lineHeight);
  scrollX_ = ClampX(scrollX);
  scrollY_ = ClampY(scrollY);
}

int TreeLayout::FullLines() const { return std::max(0, client_.height) / metrics_.lineHeight; }

ScrollAxis TreeLayout::Vertical() const {
  ScrollAxis axis;
  axis.position = scrollY_;
  axis.minimum = 0;
  // The last line's index, so an empty tree gives -1.
  axis.maximum = lines_ - 1;
  axis.page = FullLines();
  return axis;
}

ScrollAxis TreeLayout::Horizontal() const {
  ScrollAxis axis;
  axis.position = scrollX_;
  axis.minimum = 0;
  axis.maximum = contentWidth_ - 1;
  axis.page = std::max(0, client_.width);
  return axis;
}

int TreeLayout::ClampY(int y) const {
  const int limit = std::max(0, lines_ - FullLines());
  return std::clamp(y, 0, limit);
}

int TreeLayout::ClampX(int x) const {
  const int limit = std::max(0, contentWidth_ - std::max(0, client_.width));
  return std::clamp(x, 0, limit);
}

std::pair<int, int> TreeLayout::VisibleLines() const {
  // Rounds up to count a partly visible line: height 50 with lines of 18 shows 3, while FullLines
  // gives 2.
  const int shown = (std::max(0, client_.height) + metrics_.lineHeight - 1) / metrics_.lineHeight;
  return {scrollY_, std::min(lines_, scrollY_ + shown)};
}

int TreeLayout::LineAt(int y) const {
  // Negative y is refused first, since integer division rounds towards zero and would report the
  // top line for -5.
  if (y < 0 || y >= client_.height) return -1;
  const int line = scrollY_ + y / metrics_.lineHeight;
  return line < lines_ ? line : -1;
}

int TreeLayout::ScrollShowing(int line) const {
  if (line < 0 || line >= lines_) return scrollY_;
  if (line < scrollY_) return line;
  const int full = std::max(1, FullLines());
  if (line >= scrollY_ + full) return ClampY(line - full + 1);
  return scrollY_;
}

#pragma once
// Where a skinned tree shows its lines: one line per shown node, scrolled by whole lines down and
// by pixels sideways; in a line, indented by depth, the open/close button, the picture and the
// label. What a point hits, the scroll numbers the bars read and the positions that show a line.
// A value computed from the sizes and the scroll positions; the tree window recomputes it
// whenever one of them changes.

#include <utility>

#include "ui/skin/core/list_layout.h"
#include "ui/core/pixel_rect.h"
#include "ui/core/tree_model.h"

struct TreeMetrics {
  int lineHeight = 18;
  int indent = 19;     // per depth; the button stands in the middle of its depth's indent
  int buttonSize = 9;  // the open/close box
  int pictureSize = 16;
  int pictureGap = 3;    // between picture and label
  int labelPadding = 2;  // around the label's text (its highlight box)
};

enum class TreeHitPart { kNone, kIndent, kButton, kPicture, kLabel, kRight };

struct TreeHit {
  int line = -1;
  TreeNodeId node = kNoNode;
  TreeHitPart part = TreeHitPart::kNone;
};

// The parts of one line in content coordinates (x from the left of the unscrolled content, y
// from the line's top).
struct TreeLineParts {
  PixelRect button;  // empty for a node without children
  PixelRect picture;
  PixelRect label;
};
TreeLineParts TreeLinePartsOf(const TreeMetrics& metrics, const TreeLine& line, int labelTextWidth);

class TreeLayout {
 public:
  // lines: how many lines show; contentWidth: the widest line in pixels; client: the window's
  // client size (without its bars); scrollX in pixels, scrollY in lines.
  TreeLayout(const TreeMetrics& metrics, int lines, int contentWidth, PixelSize client, int scrollX, int scrollY);

  const TreeMetrics& Metrics() const { return metrics_; }
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  ScrollAxis Horizontal() const;
  ScrollAxis Vertical() const;
  // Lines [first, end) that show at least partly.
  std::pair<int, int> VisibleLines() const;
  // Lines that show whole.
  int FullLines() const;
  // A line's top in client coordinates.
  int LineTop(int line) const { return (line - scrollY_) * metrics_.lineHeight; }
  // The line at a client y; -1 above the first line or below the last.
  int LineAt(int y) const;
  // Scroll positions that show the line whole, from the current ones.
  int ScrollShowing(int line) const;
  // Client x of content x.
  int ClientX(int contentX) const { return contentX - scrollX_; }

 private:
  int ClampY(int y) const;
  int ClampX(int x) const;

  TreeMetrics metrics_;
  int lines_;
  int contentWidth_;
  PixelSize client_;
  int scrollX_;
  int scrollY_;
};

// What a client point hits: the line, its node and the part (labelTextWidth: the width of the
// node's label text).
template <typename LabelWidth>
TreeHit TreeHitTest(const TreeModel& model, const TreeLayout& layout, PixelPoint point, LabelWidth labelTextWidth) {
  TreeHit hit;
  hit.line = layout.LineAt(point.y);
  if (hit.line < 0) return hit;
  const TreeLine& line = model.Lines()[static_cast<size_t>(hit.line)];
  hit.node = line.node;
  const TreeLineParts parts = TreeLinePartsOf(layout.Metrics(), line, labelTextWidth(line.node));
  const int x = point.x + layout.ScrollX();
  const int y = point.y - layout.LineTop(hit.line);
  const auto inX = [x](const PixelRect& r) { return x >= r.left && x < r.right; };
  // The whole indent of the node's depth takes a click on its button.
  const int indent = layout.Metrics().indent;
  const PixelRect buttonSlot{line.depth * indent, 0, (line.depth + 1) * indent, layout.Metrics().lineHeight};
  if (line.hasChildren && inX(buttonSlot) && y >= 0)
    hit.part = TreeHitPart::kButton;
  else if (inX(parts.picture))
    hit.part = TreeHitPart::kPicture;
  else if (inX(parts.label))
    hit.part = TreeHitPart::kLabel;
  else if (x < parts.picture.left)
    hit.part = TreeHitPart::kIndent;
  else
    hit.part = TreeHitPart::kRight;
  return hit;
}

#pragma once
// Dragging a node of a tree, as a function of a clock: a drag starts when the mouse moves, its
// left button held, a few pixels from where it was pressed on a node, and no sooner than 60 ms
// after the press (a press that moves sooner drags nothing until the next press). While it runs,
// the mouse held still over a node for 800 ms opens that node, and the tree scrolls when the
// mouse stands in the band 10 pixels deep along its top or bottom edge, or beyond it: one line
// every 6 ticks of 40 ms at the band, faster by one tick for every 20 pixels farther out, up to
// every tick. The tree asks when to look again and what is due then, so what happens depends on
// the time held, not on how busy the machine is.

#include <cstdint>
#include <optional>

#include "ui/core/pixel_rect.h"
#include "ui/core/tree_model.h"

class TreeDragTracker {
 public:
  static constexpr int64_t kMinHoldMs = 60;
  static constexpr int64_t kHoverMs = 800;
  static constexpr int64_t kScrollTickMs = 40;
  static constexpr int kEdgeBand = 10;
  static constexpr int kDragDistance = 4;
  // Points closer than this to the left edge land on no node.
  static constexpr int kLeftMargin = 20;

  // The left button went down on node (kNoNode: on no node).
  void Press(TreeNodeId node, PixelPoint point, int64_t nowMs);
  // The button went up, or the drag was given up: idle again.
  void Release();
  // The mouse moved: the hover time starts again. True when a drag should start now: the button
  // is held since a press on a node, the mouse went far enough, the press is old enough, and no
  // earlier move of this press came too soon.
  bool Moved(PixelPoint point, bool buttonDown, int64_t nowMs);
  // The drag runs (the page let the node go): the edge ticks start.
  void Begin(int64_t nowMs);
  bool Dragging() const { return dragging_; }
  TreeNodeId PressedNode() const { return pressed_; }

  struct Due {
    bool hover = false;  // the mouse stood still over the tree long enough: open what is under it
    int scroll = 0;      // lines to scroll: negative up, positive down
  };
  // What is due by nowMs, y being the mouse's height in the tree's client area of height
  // clientHeight (outside it while the tree holds the mouse).
  Due Advance(int64_t nowMs, int y, int clientHeight);
  // When to look again; nothing while no drag runs.
  std::optional<int64_t> NextDueMs() const;

  // The lines one tick scrolls at height y (ticks: the ticks counted so far, this one included).
  static int EdgeStep(int64_t ticks, int y, int clientHeight);

 private:
  TreeNodeId pressed_ = kNoNode;
  PixelPoint pressPoint_{0, 0};
  int64_t pressedAt_ = 0;
  bool refused_ = false;
  bool dragging_ = false;
  int64_t hoverDue_ = -1;  // -1: none
  int64_t dragStart_ = 0;
  int64_t ticksDone_ = 0;
};

// What a page lets the user drag in its tree, and what a drop does.
class TreeDragRules {
 public:
  virtual ~TreeDragRules() = default;
  // Whether the node may be dragged at all.
  virtual bool CanDrag(const TreeModel& model, TreeNodeId node) = 0;
  // Whether dragged may land on target (the model has refused a target that is dragged itself or
  // one of its descendants already).
  virtual bool CanDropOn(const TreeModel& model, TreeNodeId dragged, TreeNodeId target) = 0;
  // The drop: the page moves the node (TreeModel::Move) and does what else a move means to it.
  virtual void Drop(TreeModel& model, TreeNodeId dragged, TreeNodeId target) = 0;
};

#pragma once
// CSkinTreeCtrl: the program's own tree, drawn by the program in the skin's colours and
// pictures. Its nodes live in a TreeModel (the window draws the lines in view from it and turns
// clicks, keys and the wheel into calls on it; the page hears of openings and selections through
// the model's listener). Each line shows, indented by its depth, dotted lines to its parent and
// siblings, an open/close box for a node with children (lazy ones too), its picture (the page's
// picture list by the node's image, else the skin's branch or leaf picture) and its label. The
// skin's bars stand inside the tree along its right and bottom edges when the lines need them.
//
// Events, all command events that go up to the parents, GetExtraLong() the node:
//   EVT_SKIN_TREE_ACTIVATED   a double click on a node, or Enter on the selected one; a node
//                             with children opens or closes too unless a handler took the event
//                             (handled it without Skip)
//   EVT_SKIN_TREE_RIGHT_CLICK a right click on a node, after it was selected (none below the
//                             last line)
//   EVT_SKIN_TREE_KEY_DOWN    a key the tree does not use itself (Delete ...), GetInt() its code
// Each node's tooltip (the model's, or what SetToolTipText gives) shows while the mouse is over
// it. With drag rules, a node can be dragged onto another: the node under the mouse that the
// rules accept shows the drop highlight, a node held under the mouse for 800 ms opens, the edges
// scroll, and the release hands the drop to the rules (TreeDragTracker, TreeDragRules).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <wx/imaglist.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "platform/clock.h"
#include "ui/core/skin_colors.h"
#include "ui/core/tree_drag.h"
#include "ui/skin/core/tree_layout.h"
#include "ui/core/tree_model.h"
#include "ui/skin/scroll_bar_owner.h"
#include "ui/skin/shown_places.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/skin_tree_pictures.h"

class CListHScrollBar;
class CListVScrollBar;
class RectToolTips;

wxDECLARE_EVENT(EVT_SKIN_TREE_ACTIVATED, wxCommandEvent);
wxDECLARE_EVENT(EVT_SKIN_TREE_RIGHT_CLICK, wxCommandEvent);
wxDECLARE_EVENT(EVT_SKIN_TREE_KEY_DOWN, wxCommandEvent);

class CSkinTreeCtrl : public wxWindow, public ScrollBarOwner, private TreeModelObserver {
 public:
  // background: the skin colour the tree is drawn on (the friend and history trees' 26, the
  // share tree's 27); clock: the time of the drag's timers and the bars' held arrows.
  CSkinTreeCtrl(wxWindow* parent, const SkinContext& skin, platform::Clock& clock, int background = kFriendTreeColor,
                wxWindowID id = wxID_ANY);
  ~CSkinTreeCtrl() override;

  TreeModel& Model() { return model_; }
  const TreeModel& Model() const { return model_; }

  // The page's pictures, by a node's image (not owned; it must outlive the tree); null: the
  // skin's branch and leaf pictures for every node.
  void SetImageList(wxImageList* images);
  // The skin's pictures: ForCategory gives a page the pictures of file types and folders.
  const SkinTreePictures& Pictures() const { return pictures_; }
  // A skin change: the pictures, the bars and the colours of the new skin.
  void ReloadSkin(const SkinContext& skin);
  // The tooltip of a node in place of the model's.
  void SetToolTipText(std::function<std::string(TreeNodeId)> text);
  // The tooltip shown at a client point (empty for none).
  std::string ToolTipAt(const wxPoint& point) const;

  // Dragging: the page's rules (not owned), null for no dragging. A node opened by holding it
  // under the mouse is told to the listener as `hoverNotify` says.
  void SetDragRules(TreeDragRules* rules, TreeNotify hoverNotify = TreeNotify::kQuiet);
  bool IsDragging() const { return tracker_.Dragging(); }
  TreeNodeId DraggedNode() const { return tracker_.Dragging() ? dragged_ : kNoNode; }
  // What the drag's timer does (public for tests that step the clock).
  void Tick();
  bool IsDragTimerRunning() const { return timer_.IsRunning(); }

  // What a client point hits.
  TreeHit HitTest(const wxPoint& point) const;
  // The rectangle of a node's label in client coordinates; empty for a node that does not show.
  wxRect LabelRect(TreeNodeId node) const;
  // Opens the node's ancestors and scrolls it into view.
  void EnsureVisible(TreeNodeId node);
  // Scrolls by lines (negative up).
  void ScrollRows(int lines);
  TreeLayout CurrentLayout() const;
  // The whole tree as it shows now, into any DC.
  void DrawTo(wxDC& dc);

  // ScrollBarOwner (the bars inside the tree).
  ScrollAxis ScrollInfo(bool vertical) const override;
  int FirstRowHeight() const override;
  ListViewType ViewType() const override { return ListViewType::kReport; }
  void ScrollByCode(bool vertical, ScrollCode code) override;
  void ScrollByPixels(int dx, int dy) override;
  void ForgetBar(wxWindow* bar) override;
  CListVScrollBar* GetVerticalBar() const { return vbar_; }
  CListHScrollBar* GetHorizontalBar() const { return hbar_; }

  bool AcceptsFocus() const override { return true; }
  bool SetFont(const wxFont& font) override;

 private:
  void OnTreeChanged(TreeChange change, TreeNodeId node) override;
  // The area the lines show in: the client area less the bars that show.
  wxSize LinesSize() const;
  void UpdateMetrics();
  void LayOutBars();
  void ScrollTo(int x, int y);
  void RefreshSoon();
  int LabelTextWidth(TreeNodeId node) const;
  int TextWidth(const std::string& text) const;
  void TellShownLines();
  void SendNodeEvent(const wxEventType& type, TreeNodeId node, int value = 0, bool* handled = nullptr);
  void BeginDrag();
  void EndDrag(bool drop);
  void UpdateDropTarget(const wxPoint& point);
  void ArmTimer();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeftDoubleClick(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  SkinContext skin_;
  platform::Clock& clock_;
  const int backgroundEntry_;
  TreeModel model_;
  TreeMetrics metrics_;
  SkinTreePictures pictures_;
  wxImageList* images_ = nullptr;
  int scrollX_ = 0;
  int scrollY_ = 0;
  // The widest label seen in the lines drawn since the lines last changed: the sideways range.
  int contentWidth_ = 0;
  int textHeight_ = 0;
  mutable std::unordered_map<std::string, int> textWidths_;
  CListVScrollBar* vbar_ = nullptr;
  CListHScrollBar* hbar_ = nullptr;
  std::function<std::string(TreeNodeId)> tipText_;
  std::unique_ptr<RectToolTips> tips_;
  TreeDragRules* rules_ = nullptr;
  TreeNotify hoverNotify_ = TreeNotify::kQuiet;
  TreeDragTracker tracker_;
  TreeNodeId dragged_ = kNoNode;
  wxPoint mouse_;  // the last mouse point, client coordinates
  wxTimer timer_;
  TreeNodeId rightPressed_ = kNoNode;
  int wheelRest_ = 0;
  bool refreshPending_ = false;
  ShownPlaces shownLines_;  // the lines painted last, told under VORN_DEBUG
};

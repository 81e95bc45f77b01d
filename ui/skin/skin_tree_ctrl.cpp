/*
 * Shows a TreeModel as scrolled lines and turns mouse, wheel and keys into model calls, node
 * events and drags. Model changes return through OnTreeChanged, which asks for a repaint when one
 * is needed. Painting measures the labels in view and so can widen the sideways range, after which
 * OnPaint lays out the bars again. Vertical positions count lines and sideways ones count pixels;
 * ScrollTo stores both. A drag starts with the press noted in OnLeftDown, is taken up by
 * BeginDrag, follows OnMotion and Tick, and finishes in EndDrag.
 */
#include "ui/skin/skin_tree_ctrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "ui/skin/list_scroll_bar.h"
#include "ui/skin/offscreen_dc.h"
#include "ui/skin/rect_tooltips.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_tree_painter.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

wxDEFINE_EVENT(EVT_SKIN_TREE_ACTIVATED, wxCommandEvent);
wxDEFINE_EVENT(EVT_SKIN_TREE_RIGHT_CLICK, wxCommandEvent);
wxDEFINE_EVENT(EVT_SKIN_TREE_KEY_DOWN, wxCommandEvent);

namespace {

constexpr size_t kMeasuredTexts = 16384;

}  // namespace

// A background index outside 0 to kSkinColorCount - 1 becomes kFriendTreeColor, because DrawTo
// uses it as an index into the colour table.
CSkinTreeCtrl::CSkinTreeCtrl(wxWindow* parent, const SkinContext& skin, platform::Clock& clock, int background,
                             wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      skin_(skin),
      clock_(clock),
      backgroundEntry_(background >= 0 && background < kSkinColorCount ? background : kFriendTreeColor),
      pictures_(skin),
      timer_(this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  model_.SetObserver(this);
  vbar_ = new CListVScrollBar(this, skin_, clock_);
  hbar_ = new CListHScrollBar(this, skin_, clock_);
  vbar_->SetList(this);
  hbar_->SetList(this);
  vbar_->Hide();
  hbar_->Hide();
  // No tip is given off the lines or during a drag. Text set through SetToolTipText is looked up
  // at call time, so it can be replaced later.
  tips_ = std::make_unique<RectToolTips>(this, [this](PixelPoint point) -> std::optional<RectToolTips::Tip> {
    const TreeHit hit = HitTest(wxPoint(point.x, point.y));
    if (hit.node == kNoNode || tracker_.Dragging()) return std::nullopt;
    return RectToolTips::Tip{hit.node, tipText_ ? tipText_(hit.node) : model_.ToolTip(hit.node)};
  });
  // This is the class's own SetFont, which also works out the first metrics and bar layout. The
  // bars must exist by now, or LayOutBars would return without doing anything.
  SetFont(SkinFont(GBK("宋体"), 12));
  Bind(wxEVT_PAINT, &CSkinTreeCtrl::OnPaint, this);
  Bind(wxEVT_SIZE, &CSkinTreeCtrl::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CSkinTreeCtrl::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CSkinTreeCtrl::OnLeftUp, this);
  Bind(wxEVT_LEFT_DCLICK, &CSkinTreeCtrl::OnLeftDoubleClick, this);
  Bind(wxEVT_RIGHT_DOWN, &CSkinTreeCtrl::OnRightDown, this);
  Bind(wxEVT_RIGHT_UP, &CSkinTreeCtrl::OnRightUp, this);
  Bind(wxEVT_MOTION, &CSkinTreeCtrl::OnMotion, this);
  Bind(wxEVT_MOUSEWHEEL, &CSkinTreeCtrl::OnWheel, this);
  Bind(wxEVT_KEY_DOWN, &CSkinTreeCtrl::OnKeyDown, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSkinTreeCtrl::OnCaptureLost, this);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    RefreshSoon();
    event.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    RefreshSoon();
    event.Skip();
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
}

// The bars are child windows that the wxWindow base destroys after this class's members are gone,
// so they must let go of the list here. The model likewise loses its observer and listener before
// it is destroyed, and wxWidgets does not allow a window to die holding the mouse capture.
CSkinTreeCtrl::~CSkinTreeCtrl() {
  timer_.Stop();
  if (HasCapture()) ReleaseMouse();
  tips_.reset();
  model_.SetObserver(nullptr);
  model_.SetListener(nullptr);
  if (vbar_) vbar_->SetList(nullptr);
  if (hbar_) hbar_->SetList(nullptr);
}

bool CSkinTreeCtrl::SetFont(const wxFont& font) {
  const bool changed = wxWindow::SetFont(font);
  // The cached widths belong to the old font. The sideways range restarts at 0 and grows again as
  // lines are painted.
  textWidths_.clear();
  contentWidth_ = 0;
  UpdateMetrics();
  RefreshSoon();
  return changed;
}

void CSkinTreeCtrl::UpdateMetrics() {
  // The sample mixes a Chinese character, a capital and a descender, so the height suits mixed
  // labels.
  textHeight_ = GetTextExtent(ToWx(GBK("国Ag"))).y;
  const int picture = images_ ? std::max(images_->GetSize().GetHeight(), 16) : 16;
  metrics_.pictureSize = picture;
  // With the smallest picture, 16, text 12 high gives max(16, 18) = 18 and text 20 high gives
  // max(24, 18) = 24.
  metrics_.lineHeight = std::max(textHeight_ + 4, picture + 2);
  LayOutBars();
}

void CSkinTreeCtrl::SetImageList(wxImageList* images) {
  images_ = images;
  UpdateMetrics();
  RefreshSoon();
}

void CSkinTreeCtrl::ReloadSkin(const SkinContext& skin) {
  // The copy is replaced first because the pictures and bars reload from it. The layout follows
  // because it depends on the bars' sizes.
  skin_ = skin;
  pictures_.Reload(skin_);
  if (vbar_) vbar_->ReloadBitmaps(skin_);
  if (hbar_) hbar_->ReloadBitmaps(skin_);
  LayOutBars();
  RefreshSoon();
}

void CSkinTreeCtrl::SetToolTipText(std::function<std::string(TreeNodeId)> text) {
  tipText_ = std::move(text);
  tips_->Forget();
}

std::string CSkinTreeCtrl::ToolTipAt(const wxPoint& point) const { return tips_->TextAt(point); }

void CSkinTreeCtrl::SetDragRules(TreeDragRules* rules, TreeNotify hoverNotify) {
  // A drag in progress was allowed by the old rules, so it is cancelled without a drop before the
  // pointer changes.
  if (tracker_.Dragging()) EndDrag(false);
  rules_ = rules;
  hoverNotify_ = hoverNotify;
}

// --- geometry

wxSize CSkinTreeCtrl::LinesSize() const {
  wxSize size = GetClientSize();
  if (vbar_ && vbar_->IsShown()) size.x -= vbar_->GetSize().x;
  if (hbar_ && hbar_->IsShown()) size.y -= hbar_->GetSize().y;
  return wxSize(std::max(0, size.x), std::max(0, size.y));
}

// Built anew on each call from the present line count, range and scroll position, so there is no
// stored layout to go stale after a change.
TreeLayout CSkinTreeCtrl::CurrentLayout() const {
  const wxSize size = LinesSize();
  return TreeLayout(metrics_, static_cast<int>(model_.Lines().size()), contentWidth_, {size.x, size.y}, scrollX_,
                    scrollY_);
}

int CSkinTreeCtrl::TextWidth(const std::string& text) const {
  if (text.empty()) return 0;
  // Keeps the cache bounded: once it holds more than kMeasuredTexts entries it is emptied whole,
  // and labels are measured again as they are needed.
  if (textWidths_.size() > kMeasuredTexts) textWidths_.clear();
  const auto [it, fresh] = textWidths_.try_emplace(text, 0);
  if (fresh) it->second = GetTextExtent(ToWx(text)).x;
  return it->second;
}

int CSkinTreeCtrl::LabelTextWidth(TreeNodeId node) const { return TextWidth(model_.Text(node)); }

TreeHit CSkinTreeCtrl::HitTest(const wxPoint& point) const {
  const wxSize size = LinesSize();
  // The width leaves out a shown vertical bar, so points over that bar hit no node.
  if (point.x < 0 || point.x >= size.x) return {};
  return TreeHitTest(model_, CurrentLayout(), {point.x, point.y},
                     [this](TreeNodeId node) { return LabelTextWidth(node); });
}

wxRect CSkinTreeCtrl::LabelRect(TreeNodeId node) const {
  const int index = model_.LineOf(node);
  // A node without a line, such as one under a closed parent, gives an empty rectangle.
  if (index < 0) return wxRect();
  const TreeLayout layout = CurrentLayout();
  const TreeLine& line = model_.Lines()[static_cast<size_t>(index)];
  const PixelRect label = TreeLinePartsOf(metrics_, line, LabelTextWidth(node)).label;
  return wxRect(layout.ClientX(label.left), layout.LineTop(index), label.Width(), metrics_.lineHeight);
}

void CSkinTreeCtrl::TellShownLines() {
  if (!ShownPlaces::Wanted()) return;
  const TreeLayout layout = CurrentLayout();
  const auto [first, end] = layout.VisibleLines();
  std::vector<std::pair<std::string, wxPoint>> lines;
  for (int index = first; index < end; ++index) {
    const TreeNodeId node = model_.Lines()[static_cast<size_t>(index)].node;
    const wxRect label = LabelRect(node);
    // The point lies on the label, at most 20 pixels in: a label 100 wide at x 30 gives 50, one 24
    // wide gives 42.
    lines.emplace_back(model_.Text(node), wxPoint(label.x + std::min(label.width / 2, 20), label.y + label.height / 2));
  }
  shownLines_.Tell(this, "tree line", lines);
}

void CSkinTreeCtrl::LayOutBars() {
  if (!vbar_ || !hbar_) return;
  const wxSize client = GetClientSize();
  const int lines = static_cast<int>(model_.Lines().size());
  const int barWidth = vbar_->GetWidth();
  const int barHeight = hbar_->GetHeight();
  // Each bar shows when its axis needs it; one bar's room can make the other needed.
  bool vertical = false;
  bool horizontal = false;
  // Two rounds are enough, as the second can only add the other bar. Take a 100 by 100 client,
  // bars 16 thick, 5 lines of 18 and content 110 wide: round one finds 90 fits the height but 110
  // exceeds the width, so only the horizontal bar is needed; round two has 84 left in height, and
  // 90 now needs the vertical bar too.
  for (int round = 0; round < 2; ++round) {
    const int height = client.y - (horizontal ? barHeight : 0);
    const int width = client.x - (vertical ? barWidth : 0);
    vertical = lines * metrics_.lineHeight > height;
    horizontal = contentWidth_ > width;
  }
  const int width = std::max(0, client.x - (vertical ? barWidth : 0));
  const int height = std::max(0, client.y - (horizontal ? barHeight : 0));
  if (vertical) vbar_->SetSize(width, 0, barWidth, height);
  if (horizontal) hbar_->SetSize(0, height, width, barHeight);
  vbar_->Show(vertical);
  hbar_->Show(horizontal);
  // Must come after the bars are shown or hidden, because LinesSize subtracts only bars that show.
  // Passing the current position fits it to the new area.
  ScrollTo(scrollX_, scrollY_);
  // ScrollTo returns early when the position stays the same, yet the range may have changed, so
  // the thumbs are updated here regardless.
  vbar_->UpdateThumb();
  hbar_->UpdateThumb();
}

// Callers pass plain sums such as scrollY_ + lines; what gets stored is the position the
// TreeLayout reports back. When that equals the present one, nothing is repainted and the tooltip
// stays.
void CSkinTreeCtrl::ScrollTo(int x, int y) {
  const wxSize size = LinesSize();
  const TreeLayout layout(metrics_, static_cast<int>(model_.Lines().size()), contentWidth_, {size.x, size.y}, x, y);
  if (layout.ScrollX() == scrollX_ && layout.ScrollY() == scrollY_) return;
  scrollX_ = layout.ScrollX();
  scrollY_ = layout.ScrollY();
  tips_->Forget();
  RefreshSoon();
  if (vbar_) vbar_->UpdateThumb();
  if (hbar_) hbar_->UpdateThumb();
}

void CSkinTreeCtrl::ScrollRows(int lines) { ScrollTo(scrollX_, scrollY_ + lines); }

void CSkinTreeCtrl::EnsureVisible(TreeNodeId node) {
  model_.EnsureVisible(node);
  // The line is looked up only after the model has opened the ancestors, since opening them shifts
  // line numbers and may be what gives the node a line at all.
  const int line = model_.LineOf(node);
  if (line >= 0) ScrollTo(scrollX_, CurrentLayout().ScrollShowing(line));
}

ScrollAxis CSkinTreeCtrl::ScrollInfo(bool vertical) const {
  const TreeLayout layout = CurrentLayout();
  return vertical ? layout.Vertical() : layout.Horizontal();
}

int CSkinTreeCtrl::FirstRowHeight() const { return model_.Lines().empty() ? 0 : metrics_.lineHeight; }

void CSkinTreeCtrl::ScrollByCode(bool vertical, ScrollCode code) {
  const TreeLayout layout = CurrentLayout();
  const int line = vertical ? 1 : 16;
  const int page = std::max(line, vertical ? layout.Vertical().page : layout.Horizontal().page);
  // Indexed by the ScrollCode value, so the order here must match that enum: line back, line
  // forward, page back, page forward. A step is 1 line vertically or 16 pixels sideways, and a
  // page is never smaller than a step.
  const int deltas[] = {-line, line, -page, page};
  const int delta = deltas[static_cast<int>(code)];
  if (vertical)
    ScrollTo(scrollX_, scrollY_ + delta);
  else
    ScrollTo(scrollX_ + delta, scrollY_);
}

void CSkinTreeCtrl::ScrollByPixels(int dx, int dy) { ScrollTo(scrollX_ + dx, scrollY_ + dy / metrics_.lineHeight); }

// The bar pointers can become null from here on, which is why other methods test them before use.
void CSkinTreeCtrl::ForgetBar(wxWindow* bar) {
  if (bar == vbar_) vbar_ = nullptr;
  if (bar == hbar_) hbar_ = nullptr;
}

// --- the model

void CSkinTreeCtrl::OnTreeChanged(TreeChange change, TreeNodeId node) {
  if (change == TreeChange::kLines) {
    // Lines came or went: the sideways range is taken again from what the next paint shows.
    contentWidth_ = 0;
    tips_->Forget();
    // When a repaint is already pending, the layout is left to OnPaint, so a run of changes to the
    // model lays out the bars once rather than for each node.
    if (!refreshPending_) LayOutBars();
  }
  if (change == TreeChange::kNode) tips_->Forget();
  if (refreshPending_) return;
  if (change == TreeChange::kNode) {
    const int line = model_.LineOf(node);
    const auto [first, end] = CurrentLayout().VisibleLines();
    // A changed node outside the view needs no repaint. A node with no line gives a negative
    // index, which also falls below first.
    if (line < first || line >= end) return;
  }
  RefreshSoon();
}

// Merges requests: further calls do nothing until OnPaint clears the flag.
void CSkinTreeCtrl::RefreshSoon() {
  if (refreshPending_) return;
  refreshPending_ = true;
  Refresh();
}

// --- painting

void CSkinTreeCtrl::OnPaint(wxPaintEvent&) {
  // Cleared before the work below, because LayOutBars can scroll and call RefreshSoon; with the
  // flag still set, that request would be dropped.
  refreshPending_ = false;
  const int widthBefore = contentWidth_;
  const size_t linesBefore = model_.Lines().size();
  {
    // The block ends the DC's life before the code below can move or show the bars.
    COffscreenDC dc(this);
    DrawTo(dc);
  }
  TellShownLines();
  // The lines drawn may have widened the range, or the lines changed since the bars were laid.
  const bool verticalNeeded = static_cast<int>(linesBefore) * metrics_.lineHeight > GetClientSize().y;
  if (contentWidth_ != widthBefore || (vbar_ && vbar_->IsShown() != verticalNeeded)) {
    LayOutBars();
  } else {
    if (vbar_) vbar_->UpdateThumb();
    if (hbar_) hbar_->UpdateThumb();
  }
}

// Drawing also widens contentWidth_, so a call with another DC affects the sideways range too;
// only OnPaint follows up with a new bar layout.
void CSkinTreeCtrl::DrawTo(wxDC& dc) {
  const wxSize size = GetClientSize();
  const SkinColorTable& colors = skin_.Colors();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToWxColour(colors[backgroundEntry_])));
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const SkinTreePainter painter(
      {model_, metrics_, pictures_, images_, colors, backgroundEntry_, textHeight_, HasFocus()});
  const TreeLayout layout = CurrentLayout();
  const std::vector<TreeLine>& lines = model_.Lines();
  const auto [first, end] = layout.VisibleLines();
  for (int index = first; index < end; ++index) {
    const TreeLine& line = lines[static_cast<size_t>(index)];
    // Only lines in view are measured, so scrolling to a longer label can extend the range, while
    // shorter ones leave it as it is.
    contentWidth_ = std::max(contentWidth_, painter.DrawLine(dc, layout, index, line, LabelTextWidth(line.node)));
  }
  // Drawn last so that it lies over the lines.
  if (tracker_.Dragging()) painter.DrawDragImage(dc, dragged_, mouse_);
}

// --- input

void CSkinTreeCtrl::OnSize(wxSizeEvent& event) {
  LayOutBars();
  RefreshSoon();
  event.Skip();
}

void CSkinTreeCtrl::SendNodeEvent(const wxEventType& type, TreeNodeId node, int value, bool* handled) {
  wxCommandEvent event(type, GetId());
  event.SetEventObject(this);
  event.SetExtraLong(static_cast<long>(node));
  event.SetInt(value);
  // Handlers run before this returns, so the caller can act on whether the event was taken.
  const bool taken = ProcessWindowEvent(event);
  if (handled) *handled = taken;
}

void CSkinTreeCtrl::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  mouse_ = event.GetPosition();
  const TreeHit hit = HitTest(mouse_);
  // Replaces any earlier press first, so a press on empty space or on an open/close box leaves no
  // node to drag. Only a press elsewhere on a line records its node, below.
  tracker_.Press(kNoNode, {mouse_.x, mouse_.y}, clock_.NowMs());
  if (hit.node == kNoNode) return;
  if (hit.part == TreeHitPart::kButton) {
    model_.Toggle(hit.node);
    return;
  }
  model_.Select(hit.node);
  tracker_.Press(hit.node, {mouse_.x, mouse_.y}, clock_.NowMs());
}

void CSkinTreeCtrl::OnLeftUp(wxMouseEvent& event) {
  mouse_ = event.GetPosition();
  if (tracker_.Dragging()) {
    // The release point may differ from the last motion point, so the target is taken again before
    // the drop.
    UpdateDropTarget(mouse_);
    EndDrag(true);
    return;
  }
  tracker_.Release();
  event.Skip();
}

// The second press of a quick pair arrives as this event instead of a left-down, so focus, box and
// selection are handled here as well.
void CSkinTreeCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
  SetFocus();
  const TreeHit hit = HitTest(event.GetPosition());
  if (hit.node == kNoNode) return;
  if (hit.part == TreeHitPart::kButton) {
    // Two quick clicks on the box open and close it again, as two clicks do.
    model_.Toggle(hit.node);
    return;
  }
  model_.Select(hit.node);
  bool handled = false;
  SendNodeEvent(EVT_SKIN_TREE_ACTIVATED, hit.node, 0, &handled);
  if (!handled && model_.HasChildren(hit.node)) model_.Toggle(hit.node);
}

void CSkinTreeCtrl::OnRightDown(wxMouseEvent& event) {
  SetFocus();
  const TreeHit hit = HitTest(event.GetPosition());
  rightPressed_ = hit.node;
  if (hit.node != kNoNode) model_.Select(hit.node);
}

void CSkinTreeCtrl::OnRightUp(wxMouseEvent& event) {
  // The node is the one pressed, wherever the button comes up. It is checked again because it may
  // have been removed from the model between press and release.
  const TreeNodeId node = rightPressed_;
  rightPressed_ = kNoNode;
  if (node == kNoNode || !model_.Exists(node)) {
    event.Skip();
    return;
  }
  SendNodeEvent(EVT_SKIN_TREE_RIGHT_CLICK, node);
}

void CSkinTreeCtrl::OnMotion(wxMouseEvent& event) {
  event.Skip();
  mouse_ = event.GetPosition();
  const bool begin = tracker_.Moved({mouse_.x, mouse_.y}, event.LeftIsDown(), clock_.NowMs());
  if (begin) BeginDrag();
  if (!tracker_.Dragging()) return;
  UpdateDropTarget(mouse_);
  ArmTimer();
  // The drag image follows the mouse, so a move needs a repaint even when the drop target stays
  // the same.
  Refresh();
}

void CSkinTreeCtrl::BeginDrag() {
  const TreeNodeId node = tracker_.PressedNode();
  // The pressed node may have gone since the press. Without rules, or when they refuse, the press
  // is released and no drag begins.
  if (!rules_ || !model_.Exists(node) || !rules_->CanDrag(model_, node)) {
    tracker_.Release();
    return;
  }
  dragged_ = node;
  tracker_.Begin(clock_.NowMs());
  UnsetToolTip();
  // Capture keeps the moves and the release coming when the mouse leaves the window, which edge
  // scrolling depends on.
  if (!HasCapture()) CaptureMouse();
  ArmTimer();
}

void CSkinTreeCtrl::UpdateDropTarget(const wxPoint& point) {
  TreeNodeId target = kNoNode;
  // Left of the margin there is no target, so letting go there drops nothing.
  if (point.x >= TreeDragTracker::kLeftMargin) {
    // Beyond the top or bottom edge (the tree holds the mouse), the first or last line shown.
    const wxSize size = LinesSize();
    // With 200 pixels of lines, a y of 250 becomes 199 and a y of -10 becomes 0.
    const wxPoint inside(point.x, std::clamp(point.y, 0, std::max(0, size.y - 1)));
    const TreeNodeId under = HitTest(inside).node;
    if (model_.CanDrop(dragged_, under) && rules_ && rules_->CanDropOn(model_, dragged_, under)) target = under;
  }
  model_.SetDropHighlight(target);
}

void CSkinTreeCtrl::EndDrag(bool drop) {
  // Both nodes are copied because the drag state is cleared before the drop. Drop comes last, so
  // the rules may change the model or start something new with the drag already over and the mouse
  // released. The target is checked once more just before it.
  const TreeNodeId dragged = dragged_;
  const TreeNodeId target = model_.DropHighlight();
  tracker_.Release();
  dragged_ = kNoNode;
  timer_.Stop();
  if (HasCapture()) ReleaseMouse();
  model_.SetDropHighlight(kNoNode);
  tips_->Forget();
  Refresh();
  if (drop && rules_ && model_.CanDrop(dragged, target) && rules_->CanDropOn(model_, dragged, target))
    rules_->Drop(model_, dragged, target);
}

void CSkinTreeCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Losing the capture cancels the drag without a drop.
  if (tracker_.Dragging()) EndDrag(false);
}

void CSkinTreeCtrl::ArmTimer() {
  const std::optional<int64_t> due = tracker_.NextDueMs();
  if (!due) {
    timer_.Stop();
    return;
  }
  // An overdue time still waits 1 ms. One 2500 ms away waits 1000, after which Tick arms the timer
  // again for the rest.
  const int64_t wait = std::clamp<int64_t>(*due - clock_.NowMs(), 1, 1000);
  timer_.StartOnce(static_cast<int>(wait));
}

void CSkinTreeCtrl::Tick() {
  if (!tracker_.Dragging()) {
    timer_.Stop();
    return;
  }
  const TreeDragTracker::Due due = tracker_.Advance(clock_.NowMs(), mouse_.y, LinesSize().y);
  if (due.scroll != 0) {
    ScrollRows(due.scroll);
    // Scrolling puts another line under a mouse that has not moved, so the target must be taken
    // again.
    UpdateDropTarget(mouse_);
  }
  if (due.hover) {
    const wxSize size = LinesSize();
    const TreeNodeId under = HitTest(wxPoint(mouse_.x, std::clamp(mouse_.y, 0, std::max(0, size.y - 1)))).node;
    // Holding the mouse over the dragged node itself does not open it.
    if (under != kNoNode && under != dragged_) {
      model_.Select(under);
      model_.Expand(under, hoverNotify_);
    }
  }
  ArmTimer();
}

void CSkinTreeCtrl::OnWheel(wxMouseEvent& event) {
  const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
  wheelRest_ += event.GetWheelRotation();
  // Fine wheels send parts of a notch, and the remainder is carried over. With a delta of 120,
  // three turns of 50 add up to 150, which gives 1 notch and leaves 30.
  const int notches = wheelRest_ / delta;
  wheelRest_ -= notches * delta;
  if (notches == 0) return;
  // A positive rotation moves towards the top, hence the minus: 1 notch at 3 lines per action
  // gives -3. The sideways branch turns the sign back, so the same notch there moves 48 pixels to
  // the right.
  const int lines = -notches * std::max(1, event.GetLinesPerAction());
  if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
    ScrollTo(scrollX_ - lines * 16, scrollY_);
  else
    ScrollRows(lines);
}

void CSkinTreeCtrl::OnKeyDown(wxKeyEvent& event) {
  const std::vector<TreeLine>& lines = model_.Lines();
  const TreeNodeId selected = model_.Selected();
  const int current = model_.LineOf(selected);
  const int count = static_cast<int>(lines.size());
  // A page keeps one line of the old view: 10 full lines move by 9. It is at least 1, so a very
  // low window still moves.
  const int page = std::max(1, CurrentLayout().FullLines() - 1);
  int target = -2;  // -2: the key moves no selection
  switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
      target = current < 0 ? 0 : current - 1;
      break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      target = current < 0 ? 0 : current + 1;
      break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      target = current < 0 ? 0 : current - page;
      break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      target = current < 0 ? 0 : current + page;
      break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      target = 0;
      break;
    case WXK_END:
    case WXK_NUMPAD_END:
      target = count - 1;
      break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      // Closes an open node, else goes to its parent.
      if (selected == kNoNode) return;
      if (model_.IsExpanded(selected))
        model_.Toggle(selected);
      else
        target = model_.LineOf(model_.Parent(selected));
      // After closing a node the target is still -2, and a parent without a line gives a negative
      // index too; either way the selection stays.
      if (target < 0) return;
      break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
      // Opens a closed node, else goes to its first child.
      if (selected == kNoNode || !model_.HasChildren(selected)) return;
      if (!model_.IsExpanded(selected)) {
        model_.Toggle(selected);
        // Opening is the whole action; a second press is needed to move on to the first child.
        return;
      }
      target = model_.LineOf(model_.FirstChild(selected));
      if (target < 0) return;
      break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (selected != kNoNode) {
        bool handled = false;
        SendNodeEvent(EVT_SKIN_TREE_ACTIVATED, selected, 0, &handled);
        if (!handled && model_.HasChildren(selected)) model_.Toggle(selected);
      }
      return;
    case WXK_ESCAPE:
      // Escape cancels a drag; otherwise it is reported like other keys the tree does not use.
      if (tracker_.Dragging()) {
        EndDrag(false);
        return;
      }
      [[fallthrough]];
    default: {
      bool handled = false;
      SendNodeEvent(EVT_SKIN_TREE_KEY_DOWN, selected, event.GetKeyCode(), &handled);
      // Skipping a key that no handler took lets wxWidgets go on with its usual processing.
      if (!handled) event.Skip();
      return;
    }
  }
  if (target == -2 || count == 0) return;
  target = std::clamp(target, 0, count - 1);
  const TreeNodeId node = lines[static_cast<size_t>(target)].node;
  model_.Select(node);
  EnsureVisible(node);
}

/*
 * Lays four sibling page windows over the same room beside a column of title buttons and keeps one
 * of them visible. The title bar's selection decides which page a resize shows, and current_
 * follows it, so code that changes the page goes through ShowPage to keep the two in step. Calls
 * from other windows are passed on to the page concerned, and each page pointer is tested first
 * because a factory may return null. Mouse handlers drive the buttons, their tooltips and the
 * resize at the window's edge.
 */
#include "ui/views/left_view.h"

#include <algorithm>

#include <wx/toplevel.h>

#include "common/gbk_text.h"
#include "ui/views/core/view_edges.h"
#include "ui/skin/draw_bitmap.h"
#include "ui/skin/wx_text.h"

namespace {

// The title buttons' pictures (under the mouse, normal, selected) and tooltips, by page.
struct TitleButton {
  const char* hover;
  const char* normal;
  const char* pressed;
  const char* tooltip;
};
// A button's index in the title bar is used as its page number, so the rows must stay in the order
// of the Page enum.
const TitleButton kTitleButtons[CLeftView::kPageCount] = {
    {"pic\\titleBtn_1_in_sep.bmp", "pic\\titleBtn_1_out_sep.bmp", "pic\\titleBtn_1_press_sep.bmp", "转到好友页面"},
    {"pic\\titleBtn_2_in_sep.bmp", "pic\\titleBtn_2_out_sep.bmp", "pic\\titleBtn_2_press_sep.bmp", "转到共享页面"},
    {"pic\\titleBtn_3_in_sep.bmp", "pic\\titleBtn_3_out_sep.bmp", "pic\\titleBtn_3_press_sep.bmp", "转到个人信息页面"},
    {"pic\\titleBtn_4_in_sep.bmp", "pic\\titleBtn_4_out_sep.bmp", "pic\\titleBtn_4_press_sep.bmp", "转到历史纪录页面"},
};

}  // namespace

// The pictures come first because the column's width is read from titleButton_, and the buttons
// must exist before one is selected. The pages stay hidden until the first size event or ShowPage
// call shows one.
CLeftView::CLeftView(wxWindow* parent, ViewContext& context) : SkinView(parent, context) {
  LoadPictures();
  CreatePages();
  AddTitleButtons();
  titleBar_.SetSelected(kFriends);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    PlacePages();
    ShowSelectedPage();
    Refresh(false);
    event.Skip();
  });
  Bind(wxEVT_LEFT_DOWN, &CLeftView::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CLeftView::OnMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &CLeftView::OnLeave, this);
}

void CLeftView::LoadPictures() {
  skin().Load(leftMargin_, "pic\\LeftMargin.bmp");
  skin().Load(viewBottom_, "pic\\viewBottomBk.bmp");
  skin().Load(titleButton_, "pic\\titleBtn_1_out.bmp");
}

void CLeftView::CreatePages() {
  LeftPageFactory& factory = context().leftPages;
  friends_ = factory.MakeFriendsPage(this, context());
  share_ = factory.MakeSharePage(this, context());
  personal_ = factory.MakePersonalPage(this, context());
  history_ = factory.MakeHistoryPage(this, context());
  for (int i = 0; i < kPageCount; ++i) {
    // wxWidgets creates child windows shown, so without this all the pages would lie over each
    // other until the first resize.
    if (LeftPage* page = GetPage(i)) page->GetWindow()->Hide();
  }
}

void CLeftView::AddTitleButtons() {
  titleBar_.SetPosition(titleButton_.GetSize().x, 0);
  // The view shows the tooltips itself: none over the selected button.
  for (const TitleButton& b : kTitleButtons) titleBar_.AddButton(skin(), b.hover, b.normal, b.pressed, "", nullptr);
}

LeftPage* CLeftView::GetPage(int index) const {
  switch (index) {
    case kFriends:
      return friends_;
    case kShare:
      return share_;
    case kPersonal:
      return personal_;
    case kHistory:
      return history_;
    default:
      return nullptr;
  }
}

// Gives every page the same rectangle, hidden ones too, so switching pages needs no new layout.
// With a column of 30 and a client area of 200 by 400, the room starts at x 30 and is 170 wide; a
// client width of 20 gives 0, not -10.
void CLeftView::PlacePages() {
  const wxSize size = GetClientSize();
  const int left = titleButton_.GetSize().x;
  const wxRect room(left, 0, std::max(0, size.x - left), std::max(0, size.y));
  for (int i = 0; i < kPageCount; ++i) {
    if (LeftPage* page = GetPage(i)) page->GetWindow()->SetSize(room);
  }
}

void CLeftView::ShowSelectedPage() {
  current_ = titleBar_.GetSelected();
  for (int i = 0; i < kPageCount; ++i) {
    if (LeftPage* page = GetPage(i)) page->GetWindow()->Show(i == current_);
  }
}

// With an index that has no page, the title bar and current_ keep their old values, so the next
// resize brings the previously selected page back.
void CLeftView::ShowPage(int index) {
  for (int i = 0; i < kPageCount; ++i) {
    if (LeftPage* page = GetPage(i); page && i != index) page->GetWindow()->Hide();
  }
  LeftPage* page = GetPage(index);
  if (!page) return;
  titleBar_.SetSelected(index);
  current_ = index;
  page->GetWindow()->Show();
  page->GetWindow()->SetFocus();
  RefreshTitleBar();
}

void CLeftView::ChangeShareRoot(const std::string& root) {
  if (share_) share_->SetShareRoot(root);
}

void CLeftView::AddSharePath(const std::string& name, const std::string& path) {
  if (share_) share_->AddShareFolder(name, path);
}

// The page is brought to the front first, so the branch opens where the user can see it.
void CLeftView::ShowHistoryBranch(int kind) {
  ShowPage(kHistory);
  if (history_) history_->ShowBranch(kind);
}

void CLeftView::ClearHistory(int kind) {
  ShowPage(kHistory);
  if (history_) history_->ClearHistory(kind);
}

void CLeftView::ReloadFriends() {
  ShowPage(kFriends);
  if (friends_) friends_->RefreshFriends();
}

wxWindow* CLeftView::FindChatWindow(UserId peer) { return friends_ ? friends_->FindChatWindow(peer) : nullptr; }

void CLeftView::AddChatWindow(UserId peer, wxWindow* chat) {
  if (friends_) friends_->AddChatWindow(peer, chat);
}

void CLeftView::RemoveChatWindow(UserId peer) {
  if (friends_) friends_->RemoveChatWindow(peer);
}

// Without a friends page there is no queue, and the message is dropped.
void CLeftView::QueuePendingMessage(const std::string& text, int kind) {
  if (friends_) friends_->OnPeerMessage(text, kind);
}

std::vector<PendingPeerMessage> CLeftView::TakePendingMessages() {
  return friends_ ? friends_->PopPendingMessages() : std::vector<PendingPeerMessage>();
}

void CLeftView::ReloadSkin() {
  LoadPictures();
  // Read before Reset and set again once the buttons are back, so a skin change leaves the user on
  // the same page.
  const int selected = titleBar_.GetSelected();
  titleBar_.Reset();
  AddTitleButtons();
  titleBar_.SetSelected(selected);
  for (int i = 0; i < kPageCount; ++i) {
    if (LeftPage* page = GetPage(i)) page->ReloadSkin();
  }
  // The new skin's button picture may have another width, which moves the pages' left edge.
  PlacePages();
  Refresh(false);
}

// Later pictures cover earlier ones: the margin, then the bottom band across the full width, then
// the buttons on top. A band 20 high in a client height of 400 starts at y 380.
void CLeftView::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  TileBitmap(leftMargin_, dc, wxRect(0, 0, titleButton_.GetSize().x, size.y));
  TileBitmap(leftMargin_, dc, wxRect(0, 0, leftMargin_.GetSize().x, size.y));
  const int band = viewBottom_.GetSize().y;
  TileBitmap(viewBottom_, dc, wxRect(0, size.y - band, size.x, band));
  titleBar_.Draw(dc);
}

void CLeftView::RefreshTitleBar() {
  wxRect bar;
  titleBar_.GetBarRect(bar);
  RefreshRect(bar, false);
}

void CLeftView::OnMotion(wxMouseEvent& event) {
  event.Skip();
  const int x = event.GetX();
  const int y = event.GetY();
  if (titleBar_.UpdateHover(x, y)) RefreshTitleBar();
  const int over = titleBar_.HitTest(x, y);
  // No tooltip is wanted off the buttons or over the selected one: with button 2 selected and the
  // mouse on it, tip is -1.
  const int tip = over == titleBar_.GetSelected() ? -1 : over;
  // The tooltip is touched only when the button changes, so that moving within one button does not
  // set it anew each time.
  if (tip != tooltipButton_) {
    tooltipButton_ = tip;
    if (tip >= 0)
      SetToolTip(ToWx(InternGbkLiteral(kTitleButtons[tip].tooltip)));
    else
      UnsetToolTip();
  }
  const wxSize size = GetClientSize();
  // The sizing cursor wins over the hand where the two areas meet. A window fitted to the work
  // area cannot be resized, so it shows no sizing cursor.
  if (!context().frame.IsFittedToWorkArea() && LeftViewShowsSizingCursor({x, y}, {0, 0, size.x, size.y}))
    SetCursor(wxCursor(wxCURSOR_SIZEWE));
  else
    SetCursor(wxCursor(over >= 0 ? wxCURSOR_HAND : wxCURSOR_ARROW));
}

void CLeftView::OnLeave(wxMouseEvent& event) {
  event.Skip();
  // A point outside the view takes the hover picture off the last button, since no further move
  // event will do it.
  if (titleBar_.UpdateHover(-1, -1)) RefreshTitleBar();
  tooltipButton_ = -1;
  UnsetToolTip();
}

void CLeftView::OnLeftDown(wxMouseEvent& event) {
  const int x = event.GetX();
  const int y = event.GetY();
  if (titleBar_.OnMouseDown(x, y)) {
    ShowPage(titleBar_.GetSelected());
    Refresh(false);
    // A -1 here would equal the tip OnMotion works out over the selected button, and the old
    // tooltip would stay.
    tooltipButton_ = -2;  // the selected button's tooltip goes at the next move
  }
  if (!context().frame.IsFittedToWorkArea()) {
    if (wxTopLevelWindow* frame = context().frame.GetFrameWindow()) {
      const wxRect screen = frame->GetScreenRect();
      // The press is in this view's coordinates, so the frame's rectangle is brought into them.
      // With the frame at screen (100, 50) and the view's client area at (104, 80), origin is (-4,
      // -30).
      const wxPoint origin = ScreenToClient(screen.GetTopLeft());
      if (LeftViewPressResizes({x, y}, PixelRect::FromSize(origin.x, origin.y, screen.width, screen.height))) {
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
        context().frame.StartWindowResize(this, ResizeZone::Left);
        // The press is used up by the resize, so it is not skipped on to the default handling.
        return;
      }
    }
  }
  event.Skip();
}

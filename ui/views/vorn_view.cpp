/*
 * Builds the controls of the main window's top pane, paints the skin around them and turns button,
 * key and mouse events into calls on the frame, the panes and the dialogs. Picture sizes drive the
 * geometry: LoadPictures has to run before LayOut, which hands the sizes to LayOutTopPane and
 * moves the children to the answered rectangles. Presses, double clicks and keys are classified by
 * the Decide functions, and the handlers here carry out the answer. Both searches first pass
 * AcceptedKeyword; a search that opens a results page starts from QueryOfBoxes and completes the
 * remaining query fields itself.
 */
#include "ui/views/vorn_view.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/gbk_text.h"
#include "ui/views/core/top_pane_search.h"
#include "ui/views/core/view_edges.h"
#include "ui/core/web_helpers.h"
#include "ui/link/history_binding.h"
#include "ui/skin/caption_buttons.h"
#include "ui/skin/check_skin_button.h"
#include "ui/skin/color_button.h"
#include "ui/skin/draw_bitmap.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/skin/wx_text.h"
#include "ui/views/flash_html_ctrl.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/sizing_cursor.h"
#include "ui/views/menu_bar_dlg.h"
#include "ui/views/outside_links.h"
#include "ui/views/pane_links.h"

namespace {

// Height in pixels given to the layout for the boxes. LayOut also takes it as the least width of
// the keyword and address boxes: at 21 pixels it gives up, at 22 it goes on.
constexpr int kBoxHeight = 22;

std::string BoxText(const CVornComboBox* box) {
  std::string text;
  FromWx(box->GetValue(), text);
  return text;
}

// Negative extents become 0, because wxWindow::SetSize reads a width or height of -1 as a request
// for the default size instead of an empty one.
wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height())); }

// Puts text at the top of a box's list unless an equal item is there.
void RememberIn(CVornComboBox* box, const std::string& text) {
  // AddRecentEntry works on a copy of the list. Its answer decides whether the box itself gets the
  // text at index 0, which moves the older items down by one.
  std::vector<std::string> items;
  for (unsigned i = 0; i < box->GetCount(); ++i) {
    std::string item;
    FromWx(box->GetString(i), item);
    items.push_back(std::move(item));
  }
  if (AddRecentEntry(items, text)) box->Insert(ToWx(text), 0);
}

}  // namespace

// The pictures come first because CreateChildren ends in DressButtons, which hands them to the
// buttons. The handlers are bound last, so they can count on every child pointer being set.
CVornView::CVornView(wxWindow* parent, ViewContext& context) : SkinView(parent, context) {
  LoadPictures();
  CreateChildren();
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    event.Skip();
  });
  Bind(wxEVT_LEFT_DOWN, &CVornView::OnMouseDown, this);
  Bind(wxEVT_MOTION, &CVornView::OnMouseMove, this);
  Bind(wxEVT_LEFT_DCLICK, &CVornView::OnDoubleClick, this);
  Bind(wxEVT_CHAR_HOOK, &CVornView::OnCharHook, this);
  // Button events travel up from the children to the pane, so one handler serves them by id. Ids
  // not listed are skipped, which lets them travel on to other handlers.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    switch (event.GetId()) {
      case kSearchId:
        OnSearch();
        break;
      case kAdvancedSearchId:
        OnAdvancedSearch();
        break;
      case kGoId:
        OnGoAddress();
        break;
      case kSkinButtonId:
        OnNextSkin();
        break;
      default:
        event.Skip();
    }
  });
  Bind(
      wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnCategoryChange(); }, kCategoryBoxId);
}

void CVornView::LoadPictures() {
  skin().Load(back_, "frame\\back.bmp");
  skin().Load(topLeft_, "frame\\topLeft.bmp");
  skin().Load(titleText_, "frame\\titleText.bmp");
  skin().Load(topMid_, "frame\\topMid.bmp");
  skin().Load(topRight_, "frame\\topRight.bmp");
  skin().Load(left_, "frame\\left.bmp");
  skin().Load(right_, "frame\\right.bmp");
  skin().Load(searchOut_, "buttons\\searchBtnOut.bmp");
  skin().Load(searchIn_, "buttons\\searchBtnIn.bmp");
  skin().Load(gotoOut_, "buttons\\gotoBtnOut.bmp");
  skin().Load(gotoIn_, "buttons\\gotoBtnIn.bmp");
  skin().Load(clothesOut_, "sysmenu\\clothesOut.bmp");
  skin().Load(clothesIn_, "sysmenu\\clothesIn.bmp");
}

// The children are created with the pane as their parent, so wxWidgets destroys them with it; the
// member pointers do not own them and must not be deleted.
void CVornView::CreateChildren() {
  menuBar_ = new CMenuBarDlg(this, context());
  captionButtons_ = new CCaptionButtons(this, skin(), context().frame.GetFrameWindow(), context().app.fit);
  advert_ = new CFlashHtmlCtrl(this, wxRect(), context());

  keyword_ = new CVornComboBox(this, kKeywordBoxId, skin());
  category_ = new CVornComboBox(this, kCategoryBoxId, skin(), wxDefaultPosition, wxDefaultSize, wxCB_READONLY);
  for (const std::string& name : SearchCategories()) category_->Append(ToWx(name));
  category_->SetSelection(0);
  type_ = new CVornComboBox(this, kTypeBoxId, skin(), wxDefaultPosition, wxDefaultSize, wxCB_READONLY);
  // Selecting a category by code sends no selection event, so OnCategoryChange does not run here
  // and the type box gets its first entry directly.
  type_->Append(ToWx(NoTypeText()));
  type_->SetSelection(0);

  advanced_ = new CCheckSkinButton(this, kAdvancedSearchId, skin());
  search_ = new CColorButton(this, kSearchId);
  address_ = new CVornComboBox(this, kAddressBoxId, skin());
  // Hints, not texts: shown while a box is empty, never part of what it holds.
  keyword_->SetHint(ToWx(KeywordHintText()));
  address_->SetHint(ToWx(AddressHintText()));
  go_ = new CColorButton(this, kGoId);
  skinButton_ = new CColorButton(this, kSkinButtonId);
  for (CColorButton* button : {search_, go_, skinButton_}) button->SetButtonCursor(wxCURSOR_HAND);
  // Needs the search, go, skin and advanced buttons to exist, as it uses all four pointers.
  DressButtons();

  go_->SetTooltipText(GBK("输入Vorn ID号码(例如：1000)，浏览对方共享文件"));
  skinButton_->SetTooltipText(GBK("随机更换界面皮肤颜色"));
  advanced_->SetTooltipText(GBK("限制文件大小、发布时间来进行更精确搜索 "));
  search_->SetTooltipText(GBK("在左边对话框中输入查询关键字，可进行多词查询，例如(教育 视频)"));
}

// The pictures of the search, go and skin buttons (black is transparent) over the pane, the
// search and go buttons framed in the combo border colour, and the advanced-search look.
void CVornView::DressButtons() {
  const COLORREF border = colors()[kComboBoxBorderColor];
  search_->SetBitmaps(searchIn_, 0, searchOut_, 0);
  go_->SetBitmaps(gotoIn_, 0, gotoOut_, 0);
  skinButton_->SetBitmaps(clothesIn_, 0, clothesOut_, 0);
  for (CColorButton* button : {search_, go_, skinButton_}) button->SetTransparentMode();
  search_->SetBorderColor(border);
  go_->SetBorderColor(border);
  advanced_->ApplyAdvancedLook(skin());
}

// Computes the places of the children from the client size and the current pictures, then moves
// them and repaints. It runs on every size event and at the end of ReloadSkin.
void CVornView::LayOut() {
  const wxSize size = GetClientSize();
  TopPanePictures p;
  p.titleHeight = topMid_.GetSize().y;
  p.leftWidth = left_.GetSize().x;
  p.rightWidth = right_.GetSize().x;
  // The search and go buttons are measured by their Out pictures; the In pictures have no say in
  // the layout.
  p.search = {searchOut_.GetSize().x, searchOut_.GetSize().y};
  p.go = {gotoOut_.GetSize().x, gotoOut_.GetSize().y};
  p.captionBar = {captionButtons_->GetBarWidth(), captionButtons_->GetBarHeight()};
  p.boxHeight = kBoxHeight;
  const TopPaneLayout layout = LayOutTopPane(size.x, size.y, p);
  // Narrower than its rows (only while the main window is being built): the children wait.
  if (layout.keywordBox.Width() < kBoxHeight || layout.addressBox.Width() < kBoxHeight) return;
  // Stored after the width test, so a refused size leaves layout_, and what Layout() answers, at
  // the last layout that was applied.
  layout_ = layout;
  const std::pair<wxWindow*, PixelRect> places[] = {
      {captionButtons_, layout_.captionButtons},
      {skinButton_, layout_.skinButton},
      {advert_, layout_.advert},
      {keyword_, layout_.keywordBox},
      {category_, layout_.categoryBox},
      {type_, layout_.typeBox},
      {search_, layout_.searchButton},
      {advanced_, layout_.advancedButton},
      {address_, layout_.addressBox},
      {go_, layout_.goButton},
      {menuBar_, layout_.menuBar},
  };
  for (const auto& [window, rect] : places) window->SetSize(ToWxRect(rect));
  Refresh(false);
}

// The pictures are loaded first, since DressButtons passes them on and LayOut measures them.
// LayOut comes last because the new skin's pictures may have other sizes.
void CVornView::ReloadSkin() {
  LoadPictures();
  captionButtons_->LayoutButtons(skin());
  menuBar_->RebuildMenus();
  for (CVornComboBox* box : {keyword_, category_, type_, address_}) box->ReloadSkin(skin());
  DressButtons();
  advert_->ApplySkinColors();
  LayOut();
}

void CVornView::ShowAdvertPage(const std::string& address) { advert_->Navigate(address); }

void CVornView::SetStatusText(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  // The whole line the text is drawn in, so no tail of a longer text stays.
  RefreshRect(ToWxRect(kStatusTextRect), false);
}

void CVornView::SetAddressText(const std::string& text) { address_->SetValue(ToWx(text)); }

bool CVornView::AddressHasFocus() const {
  // The keyboard may sit in a window inside the box, so the parents of the focused window are
  // searched too. With no focused window the loop does not run and the answer is false.
  for (const wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent()) {
    if (window == address_) return true;
  }
  return false;
}

void CVornView::Draw(wxDC& dc) {
  // Draw also serves PaintChildBackground and runs again with each repaint. The flag is set before
  // the call is queued, so the page is requested here a single time.
  if (!advertShown_) {
    // After the paint: the web root is the remote settings' by now, when they came.
    advertShown_ = true;
    CallAfter([this] { ShowAdvertPage(context().remote.GetWebRoots().webRoot1 + "vorn_flash.html"); });
  }
  const wxSize size = GetClientSize();
  const int title = topMid_.GetSize().y;
  TileBitmap(back_, dc, wxRect(0, title, size.x, size.y - title));
  DrawBitmap(topLeft_, dc, {0, 0});
  DrawBitmap(titleText_, dc, {topLeft_.GetSize().x, 0});
  // The middle strip fills what the two left pictures and the right corner leave. With widths 100,
  // 200 and 150 in a pane of 800, it starts at 300 and is 800 - 150 - 300 = 350 wide.
  const int midLeft = topLeft_.GetSize().x + titleText_.GetSize().x;
  TileBitmap(topMid_, dc, wxRect(midLeft, 0, size.x - topRight_.GetSize().x - midLeft, title));
  DrawBitmap(topRight_, dc, {size.x - topRight_.GetSize().x, 0});
  // The side strips start below the corner pictures, but their height is counted from the whole
  // pane, so they run past the bottom edge, where the drawing is cut off.
  TileBitmap(left_, dc, wxRect(0, topLeft_.GetSize().y, left_.GetSize().x, size.y + 10));
  TileBitmap(right_, dc, wxRect(size.x - right_.GetSize().x, topRight_.GetSize().y, right_.GetSize().x, size.y));

  if (!status_.empty()) {
    dc.SetFont(SkinPointFont(GBK("宋体"), 100));
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // From the line's top left; the free face's character cell is taller than the line, its
    // letters are not, so the cell is centred on it.
    const wxString text = ToWx(status_);
    const wxRect line = ToWxRect(kStatusTextRect);
    const int height = dc.GetTextExtent(text).y;
    dc.SetClippingRegion(line);
    dc.DrawText(text, line.x, line.y + (line.height - height) / 2);
    dc.DestroyClippingRegion();
  }
}

// Paints the whole pane in the pane's own coordinates and ignores the area, so the caller's dc has
// to be set up for those coordinates.
void CVornView::PaintChildBackground(wxDC& dc, const wxRect&) { Draw(dc); }

// Fills keyword before it is checked, so the caller's string holds the typed text even when the
// answer is false. The refusal box has been shown by then, and callers just return.
bool CVornView::AcceptedKeyword(std::string& keyword) {
  keyword = BoxText(keyword_);
  const KeywordVerdict verdict = CheckKeyword(keyword, context().app.sensitiveWords);
  if (verdict == KeywordVerdict::Ok) return true;
  context().boxes.ShowPlainBox(GBK("提示"), KeywordRefusalText(verdict));
  return false;
}

// Sets three fields only. The size limits, result limit, advanced flag and md5 fields are left to
// OnSearch and OnAdvancedSearch, which must set them before the query is used.
SearchQuery CVornView::QueryOfBoxes(const std::string& keyword) const {
  SearchQuery query;
  query.keyword = CutToBytes(keyword, kKeywordBytes);
  query.typeFilter = CutToBytes(SearchTypeFilter(BoxText(type_)), kTypeFilterBytes);
  query.typeIndex = NormalizeCategory(category_->GetSelection());
  return query;
}

// Takes the keyword as typed, not the one cut to kKeywordBytes in the query, so a long keyword
// stays whole in the list and in what is passed to the history.
void CVornView::RememberKeyword(const std::string& keyword) {
  RememberIn(keyword_, keyword);
  const auto now = static_cast<int32_t>(context().clock.WallSeconds());
  KavelProfileAppQuery(context().kavel, now, keyword);
  // Written after the new entry is added, so that the entry is part of what is written.
  KavelProfileWriteQuery(context().kavel);
}

void CVornView::OnSearch() {
  std::string keyword;
  if (!AcceptedKeyword(keyword)) return;
  // This option chooses the kind of search: set, it opens a results page inside the program;
  // clear, it builds a web address from the same boxes.
  if (context().app.settings.options.forbidPopupWnd) {
    SearchQuery query = QueryOfBoxes(keyword);
    query.minSize = 0;
    query.maxSize = 0;
    query.reserved = 0;
    // A plain search has no size limits and clears the md5 fields; the result limit of 1000 is the
    // same as in the advanced search.
    query.resultLimit = 1000;
    query.advanced = false;
    query.md5.clear();
    query.md5Search = false;
    RememberKeyword(keyword);
    context().panes.ShowSearchPage(query);
    context().frame.ShowDownloadPane(true);
    return;
  }
  // On the web, in the user's browser (or a page of the program without one); nothing is remembered.
  const std::string address =
      WebSearchAddress(context().remote.GetWebRoots().searchBase, keyword, category_->GetSelection(), BoxText(type_),
                       std::to_string(static_cast<int32_t>(context().app.userId.value())));
  const std::string escaped = BlanksEscaped(address);
  // An address that fails this test is dropped without a message.
  if (IsWebAddress(escaped)) OpenOutsideAddress(*this, context(), escaped);
}

void CVornView::OnAdvancedSearch() {
  std::string keyword;
  const bool accepted = AcceptedKeyword(keyword);
  advanced_->Refresh();
  if (!accepted) return;
  // The boxes are read before the dialog opens, so the query keeps their contents from the moment
  // of the command. The keyword is remembered here too, and stays remembered when the dialog is
  // cancelled.
  SearchQuery query = QueryOfBoxes(keyword);
  RememberKeyword(keyword);
  int32_t minSize = 0;
  int32_t maxSize = 0;
  const bool chosen = context().pageDialogs.RunAdvancedSearch(context().frame.GetFrameWindow(), minSize, maxSize);
  advanced_->Refresh();
  // Cancelling ends the search before any page is opened; minSize and maxSize are used only after
  // a confirmed dialog.
  if (!chosen) return;
  query.minSize = minSize;
  query.maxSize = maxSize;
  query.reserved = 0;
  query.resultLimit = 1000;
  query.advanced = true;
  query.md5.clear();
  query.md5Search = false;
  context().panes.ShowSearchPage(query);
  context().frame.ShowDownloadPane(true);
}

void CVornView::OnGoAddress() {
  const std::string typed = BoxText(address_);
  if (typed.empty()) {
    context().boxes.ShowPlainBox(GBK("提示"), GBK("URL过短"));
    return;
  }
  // The trimmed address, not the typed one, goes into the list and to the right view, so two
  // spellings that trim to the same text share one list entry.
  const std::string address = TrimTypedAddress(typed);
  RememberIn(address_, address);
  context().panes.GoToAddress(address);
}

// Replaces the file types with those of the chosen category. Clearing the list also drops its
// selection, so the first new type is selected, unless the category has none.
void CVornView::OnCategoryChange() {
  type_->Clear();
  for (const std::string& type : CategoryTypes(category_->GetSelection())) type_->Append(ToWx(type));
  if (type_->GetCount() > 0) type_->SetSelection(0);
}

void CVornView::OnNextSkin() {
  const SkinStep step = NextSkin(skinIndex_, context().app.skinType);
  // Keeps the position for the next press, so each press continues from the index NextSkin
  // answered last.
  skinIndex_ = step.index;
  context().frame.ChangeSkin(step.skin);
}

// The main window's rectangle in this pane's client coordinates, to match mouse positions. A
// window whose corner lies 3 pixels left of and above the pane's client corner gives a top left of
// (-3, -3). Without a frame window the pane's own rectangle stands in.
PixelRect CVornView::MainWindowRect() const {
  wxTopLevelWindow* frame = context().frame.GetFrameWindow();
  const wxRect screen = frame ? frame->GetScreenRect() : GetScreenRect();
  const wxPoint topLeft = ScreenToClient(screen.GetTopLeft());
  return PixelRect::FromSize(topLeft.x, topLeft.y, screen.width, screen.height);
}

void CVornView::OnMouseDown(wxMouseEvent& event) {
  // Skipped at first so the default handling of a press still takes place. A resize takes this
  // back below; a move leaves it.
  event.Skip();
  const TopPressDecision press = DecideTopPanePress({event.GetX(), event.GetY()}, MainWindowRect(), GetClientSize().x,
                                                    topMid_.GetSize().y, context().frame.IsFittedToWorkArea());
  if (press.what == TopPress::Resize) {
    SetCursor(SizingCursorFor(press.zone));
    context().frame.StartWindowResize(this, press.zone);
    event.Skip(false);
  } else if (press.what == TopPress::Move) {
    context().frame.StartWindowMove(this);
  }
}

void CVornView::OnMouseMove(wxMouseEvent& event) {
  event.Skip();
  // While the left button is down the cursor set at the press stays, and a window fitted to the
  // work area gets no sizing cursors.
  if (event.LeftIsDown() || context().frame.IsFittedToWorkArea()) return;
  const wxSize size = GetClientSize();
  const ResizeZone zone = TopPaneZone({event.GetX(), event.GetY()}, {0, 0, size.x, size.y});
  SetCursor(SizingCursorFor(zone));
}

void CVornView::OnDoubleClick(wxMouseEvent& event) {
  event.Skip();
  const PixelSize topLeft{topLeft_.GetSize().x, topLeft_.GetSize().y};
  switch (DecideTopPaneDoubleClick({event.GetX(), event.GetY()}, GetClientSize().x, topLeft, topMid_.GetSize().y)) {
    case TopDoubleClick::ToggleFit:
      context().frame.ToggleFitToWorkArea();
      break;
    case TopDoubleClick::Close:
      context().frame.DoClose();
      break;
    case TopDoubleClick::None:
      break;
  }
}

void CVornView::OnCharHook(wxKeyEvent& event) {
  TopKeyBox box = TopKeyBox::None;
  CVornComboBox* focusedBox = nullptr;
  // Climbs from the focused window to the pane, because the keyboard may be in a window inside a
  // box. When neither box is met, box stays None and focusedBox stays null.
  for (wxWindow* w = wxWindow::FindFocus(); w && w != this; w = w->GetParent()) {
    if (w == keyword_) {
      box = TopKeyBox::Keyword;
      focusedBox = keyword_;
    } else if (w == address_) {
      box = TopKeyBox::Address;
      focusedBox = address_;
    }
  }
  int key = event.GetKeyCode();
  // Brings wxWidgets key codes to the ones DecideTopPaneKey is given: both Enter keys become 13
  // and Shift becomes 16.
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) key = 13;
  if (key == WXK_SHIFT) key = 16;
  // Letters are passed as capitals: 'v' is 118, less 32 gives 86, which is 'V'.
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  switch (DecideTopPaneKey(key, event.ControlDown(), box)) {
    case TopKeyAction::Pass:
      event.Skip();
      break;
    // Without Skip the key ends here and does not reach the focused control.
    case TopKeyAction::Consume:
      break;
    case TopKeyAction::Search:
      OnSearch();
      break;
    case TopKeyAction::GoAddress:
      OnGoAddress();
      break;
    case TopKeyAction::Copy:
      // This and the next three actions use focusedBox, so they are valid only as an answer to a
      // key pressed with the keyword or address box focused.
      focusedBox->Copy();
      break;
    case TopKeyAction::Paste:
      focusedBox->Paste();
      break;
    case TopKeyAction::Cut:
      focusedBox->Cut();
      break;
    // The box's text and the stored one change places, each box with its own store. With "abc" in
    // the box and "xyz" stored, one press shows "xyz" and the next brings "abc" back.
    case TopKeyAction::SwapUndo: {
      std::string& undo = box == TopKeyBox::Keyword ? keywordUndo_ : addressUndo_;
      std::string now = BoxText(focusedBox);
      focusedBox->SetValue(ToWx(undo));
      undo = std::move(now);
      break;
    }
    case TopKeyAction::Credits:
      // A null answer means the keyword has no heading, and the box is left as it is.
      if (const std::string* heading = CreditsHeadingFor(BoxText(keyword_))) keyword_->SetValue(ToWx(*heading));
      break;
  }
}

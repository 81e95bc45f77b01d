/*
 * Shows either the tabbed pages or the home page in one shared rectangle, with homeMode_ choosing
 * which. Addresses pass through the decision functions first, and the result goes to a tab, the
 * download pane, the desktop or a message box. Opening a page also sets the download pane: shown
 * for peer folders, text pages and searches begun by keyword, hidden for web pages and the home
 * page. Layout, pictures and edge handling serve both modes alike.
 */
#include "ui/views/right_view.h"

#include <algorithm>

#include <wx/toplevel.h>

#include "common/gbk_text.h"
#include "platform/program_launcher.h"
#include "ui/core/address_rules.h"
#include "ui/views/core/right_pane_layout.h"
#include "ui/views/right_pane_edge.h"
#include "ui/link/history_binding.h"
#include "ui/skin/color_button.h"
#include "ui/skin/stretch_bitmap.h"
#include "ui/views/browse_page.h"
#include "ui/views/download_pane.h"
#include "ui/views/pane_links.h"
#include "ui/views/html_ctrl.h"
#include "ui/views/vorn_tab.h"

namespace {

// Sizes are held at 0 because a pane too small for its parts can give negative ones, and wxWidgets
// reads -1 as "default" rather than as a size.
wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height())); }
PixelSize SizeOf(const CSkinBitmap& bitmap) { return {bitmap.GetSize().x, bitmap.GetSize().y}; }

}  // namespace

CRightView::CRightView(wxWindow* parent, ViewContext& context) : SkinView(parent, context) {
  // Loaded before the children exist, since SetButtonPictures passes these pictures on and LayOut
  // measures them.
  LoadPictures();
  const wxRect all(wxPoint(0, 0), GetClientSize());
  tabs_ = new CVornTab(this, all, context, context.filePages);
  homeBrowser_ = new CHtmlCtrl(this, all, context);
  showLeft_ = new CColorButton(this, kShowLeftButtonId);
  showDownload_ = new CColorButton(this, kShowDownloadButtonId);
  for (CColorButton* button : {showLeft_, showDownload_}) button->SetButtonCursor(wxCURSOR_HAND);
  SetButtonPictures();
  Bind(wxEVT_SIZE, &CRightView::OnSize, this);
  Bind(wxEVT_MOTION, &CRightView::OnMouseMove, this);
  Bind(wxEVT_LEFT_DOWN, &CRightView::OnLeftDown, this);
  // Button events travel up from the children to this view, where the id tells the two apart.
  Bind(wxEVT_BUTTON, &CRightView::OnShowLeft, this, kShowLeftButtonId);
  Bind(wxEVT_BUTTON, &CRightView::OnShowDownload, this, kShowDownloadButtonId);
  // Comes last because it shows one of the two children and hides the other, so both must exist.
  ApplyMode();
}

CRightView::~CRightView() {
  // The children go before the members they use: the buttons before their pictures.
  for (wxWindow* child : {static_cast<wxWindow*>(tabs_), static_cast<wxWindow*>(homeBrowser_),
                          static_cast<wxWindow*>(showLeft_), static_cast<wxWindow*>(showDownload_)}) {
    child->Destroy();
  }
  // SetHomeMode and ShowServiceStatus test these pointers, so null marks the children as gone.
  tabs_ = nullptr;
  homeBrowser_ = nullptr;
}

void CRightView::LoadPictures() {
  skin().Load(showLeftIn_, "buttons\\showLeftViewBtnIn.bmp");
  skin().Load(showLeftOut_, "buttons\\showLeftViewBtnOut.bmp");
  skin().Load(showDownloadIn_, "buttons\\showDownloadViewBtnIn.bmp");
  skin().Load(showDownloadOut_, "buttons\\showDownloadViewBtnOut.bmp");
  skin().Load(right_, "frame\\right.bmp");
}

void CRightView::SetButtonPictures() {
  showLeft_->SetBitmaps(showLeftIn_, 0, showLeftOut_, 0);
  showDownload_->SetBitmaps(showDownloadIn_, 0, showDownloadOut_, 0);
}

void CRightView::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ViewColour(colors()[kBkColor])));
  dc.DrawRectangle(0, 0, size.x, size.y);
  // Drawn after the background, which would otherwise cover it.
  StretchBitmap(right_, dc, ToWxRect(RightEdgePicture(size.x, size.y, right_.GetSize().x)));
}

void CRightView::OnSize(wxSizeEvent& event) {
  LayOut();
  event.Skip();
}

void CRightView::LayOut() {
  const wxSize size = GetClientSize();
  wxTopLevelWindow* frame = context().frame.GetFrameWindow();
  // Without the main window (a view on its own) the view stands for the panes under the top pane.
  const int frameHeight = frame ? frame->GetClientSize().y : size.y + 108;
  // The frame's height goes in beside the view's own size; a view 492 high without a main window
  // is laid out as if in a frame 600 high.
  const RightPaneRects rects =
      LayOutRightPane(size.x, size.y, right_.GetSize().x, frameHeight, SizeOf(showLeftOut_), SizeOf(showDownloadOut_));
  // Both pages get the same rectangle, hidden or not, so a change of mode needs no new layout.
  tabs_->SetSize(ToWxRect(rects.page));
  homeBrowser_->SetSize(ToWxRect(rects.page));
  showLeft_->SetSize(ToWxRect(rects.showLeft));
  showDownload_->SetSize(ToWxRect(rects.showDownload));
  // The buttons are siblings of the pages and may overlap them, so they are raised to stay visible
  // and clickable.
  showLeft_->Raise();
  showDownload_->Raise();
  // No erasing is asked for, because Draw fills the whole client area itself.
  wxWindow::Refresh(false);
}

// Going home also hides the download pane; leaving home does not touch it, so the setting made by
// the caller stands.
void CRightView::SetHomeMode(bool home) {
  if (home) {
    homeMode_ = true;
    context().frame.ShowDownloadPane(false);
  } else if (homeBrowser_) {
    homeMode_ = false;
  }
  ApplyMode();
  wxWindow::Refresh(false);
}

void CRightView::ApplyMode() {
  if (homeMode_) {
    const std::string home = context().remote.GetWebRoots().webRoot1 + "vorn.html";
    // The home page is navigated to once. Coming back later shows the browser as it was left,
    // without loading again.
    if (!homeLoaded_) {
      homeLoaded_ = true;
      homeBrowser_->Navigate(home);
    }
    // The address row names the page shown (unless the user is typing one of his own there).
    if (!context().panes.AddressBeingTyped()) context().panes.SetAddressText(home);
    tabs_->Hide();
    homeBrowser_->Show();
  } else {
    homeBrowser_->Hide();
    tabs_->Show();
  }
}

void CRightView::OpenWithShell(const std::string& address) { platform::OpenWithDesktop(address, context().launch); }

// Opens an address in the way DecideOpenAddress chooses. Desktop opens and refusals return early,
// so they change neither the mode nor the download pane.
void CRightView::OpenAddress(const std::string& address) {
  const AddressAction action = DecideOpenAddress(address);
  switch (action.kind) {
    case AddressAction::kShellOpen:
      OpenWithShell(action.address);
      return;
    case AddressAction::kPeerFolder:
      tabs_->OpenPage(action.address, kPeerFolderPage);
      context().frame.ShowDownloadPane(true);
      break;
    case AddressAction::kWebPage:
      tabs_->OpenPage(action.address, kWebPage);
      context().frame.ShowDownloadPane(false);
      break;
    default:
      context().boxes.ShowPlainBox(action.caption, action.text);
      return;
  }
  // Home mode is left when a tab exists; with no page open, the switch would show an empty tab
  // control.
  if (tabs_->GetPageCount() >= 1) SetHomeMode(false);
}

// Carries out the go command of the address row: downloads start here, and what is neither
// refused, a download nor a desktop open goes on to OpenAddress, which decides anew about the
// address.
void CRightView::GoToAddress(const std::string& address) {
  const AddressAction action = DecideGoToAddress(address);
  // Null while there is no download pane; the three download cases then do nothing.
  DownloadPane* downloads = context().panes.Downloads();
  const std::string& saveFolder = context().app.savePath;
  switch (action.kind) {
    case AddressAction::kRefuse:
      context().boxes.ShowPlainBox(action.caption, action.text);
      break;
    case AddressAction::kShellOpen:
      OpenWithShell(action.address);
      break;
    case AddressAction::kFtpDownload:
      if (downloads) downloads->DownloadFtpUrl(action.address, saveFolder, action.fileName);
      break;
    case AddressAction::kHttpDownload:
      if (downloads) downloads->DownloadHttpUrl(action.address, saveFolder, action.fileName);
      break;
    case AddressAction::kPeerFileDownload:
      if (downloads) downloads->DownloadPeerFile(action.address, saveFolder, action.fileName);
      break;
    default:
      OpenAddress(action.address);
      break;
  }
}

// Takes the address without a decision function, so callers must already know it for a web
// address, as OpenOutsideAddress does through IsWebAddress.
void CRightView::OpenWebPage(const std::string& address) {
  tabs_->OpenPage(address, kWebPage);
  context().frame.ShowDownloadPane(false);
}

void CRightView::ShowTextPage(const std::string& title, const std::string& body) {
  CBrowsePage* page = tabs_->OpenPage(title, kTextPage);
  context().frame.ShowDownloadPane(true);
  // OpenPage can return null, in which case the text is dropped.
  if (page) page->SetText(body);
}

void CRightView::ShowSearchPage(SearchQuery query) {
  // The query is moved into the page and must not be read afterwards.
  tabs_->OpenSearchPage(std::move(query));
  if (tabs_->GetPageCount() == 1) {
    LayOut();
    tabs_->Raise();
  }
}

void CRightView::StartSearch(const std::string& keyword) {
  const KeywordCheck check = CheckSearchKeyword(context().app.sensitiveWords, keyword);
  // The check comes before the history calls, so a refused keyword is neither recorded nor
  // searched.
  if (!check.search) {
    context().boxes.ShowPlainBox(check.caption, check.text);
    return;
  }
  SearchQuery query;
  query.keyword = keyword;
  query.typeFilter = "|";
  query.resultLimit = 1000;
  // The keyword is entered before the write call, so that what is written includes it.
  KavelProfileAppQuery(context().kavel, static_cast<int32_t>(context().clock.WallSeconds()), keyword);
  KavelProfileWriteQuery(context().kavel);
  tabs_->OpenSearchPage(query);
  context().frame.ShowDownloadPane(true);
}

void CRightView::GoBack() { tabs_->GoBack(); }
void CRightView::GoForward() { tabs_->GoForward(); }
void CRightView::RefreshPage() { tabs_->Refresh(); }

void CRightView::ShowServiceStatus() {
  if (tabs_) tabs_->ShowServiceStatus();
}

void CRightView::ShowPageTitle(const std::string&) {}

void CRightView::ReloadSkin() {
  SkinView::ReloadSkin();
  tabs_->ReloadSkin();
  if (homeBrowser_) homeBrowser_->ApplySkinColors();
  // The buttons are given their pictures again before the layout, since another skin's pictures
  // may differ in size and the button rectangles depend on them.
  SetButtonPictures();
  LayOut();
}

void CRightView::OnShowLeft(wxCommandEvent&) {
  MainFrameHost& frame = context().frame;
  // The current state is asked of the frame at each click instead of being kept here, so the
  // toggle stays right when something else shows or hides the pane.
  frame.ShowLeftPane(!frame.IsLeftPaneShown());
}

void CRightView::OnShowDownload(wxCommandEvent&) {
  MainFrameHost& frame = context().frame;
  frame.ShowDownloadPane(!frame.IsDownloadPaneShown());
}

void CRightView::OnMouseMove(wxMouseEvent& event) { FollowRightPaneEdge(*this, context().frame, event); }

void CRightView::OnLeftDown(wxMouseEvent& event) { PressRightPaneEdge(*this, context().frame, event); }

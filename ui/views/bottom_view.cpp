/*
 * Draws the bar, places its controls and turns button presses and menu choices into actions. Both
 * kinds of input end in OnCommand, which asks the bar model for a BottomAction and passes it to
 * the frame, the panes, the message boxes or the program dialogs. LayOut and Draw compute their
 * places with the same LayOutBottomBar call, so the child windows and the painted count stay in
 * step. After a skin change the pictures are loaded first, then the buttons are dressed, then
 * everything is placed. Near the window's edges a mouse move sets the sizing cursor and a press
 * starts the resize.
 */
#include "ui/views/bottom_view.h"

#include <algorithm>
#include <memory>

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/toplevel.h>

#include "common/gbk_text.h"
#include "ui/core/bottom_bar_model.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/views/core/view_edges.h"
#include "ui/skin/color_button.h"
#include "ui/skin/draw_bitmap.h"
#include "ui/skin/link_static.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_menu_window.h"
#include "ui/skin/wx_text.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/sizing_cursor.h"
#include "ui/views/pane_links.h"

namespace {

// The start and layout pictures' transparent colour.
constexpr COLORREF kButtonKey = MakeColorRef(238, 247, 255);
const wxColour kTextColour(255, 255, 255);
const wxColour kLinkHoverColour(255, 236, 150);

// Arial with a 15-pixel cell: 12 pixels to the em.
wxFont BarFont(bool underlined) { return SkinFont("Arial", 12, wxFONTWEIGHT_NORMAL, underlined); }

}  // namespace

CBottomView::CBottomView(wxWindow* parent, ViewContext& context)
    : SkinView(parent, context), MessageWindow(context.delivery, context.app.closing) {
  LoadPictures();
  // Another program finds the bar by this name.
  SetName("buttomview");
  // Stands in for the count until SetOnlineText brings one.
  online_ = OnlineUnknownText();

  introduce_ = new CLinkStatic(this, wxID_ANY, kProductHome);
  introduce_->SetFont(BarFont(true));
  introduce_->SetColours(kTextColour, kLinkHoverColour);
  introduce_->SetTooltipText(GBK("点我"));
  introduce_->SetLauncher(context.launch);
  start_ = new CColorButton(this, kBottomStart);
  oneFrame_ = new CColorButton(this, kBottomOneFrame);
  twoFrame_ = new CColorButton(this, kBottomTwoFrame);
  start_->SetTooltipText(GBK("单击这里开始，使用一些常用的快捷键菜单"));
  oneFrame_->SetTooltipText(GBK("窗口布局: 隐藏下载状态信息框"));
  twoFrame_->SetTooltipText(GBK("窗口布局: 显示下载状态信息框"));
  for (CColorButton* button : {start_, oneFrame_, twoFrame_}) {
    button->SetButtonCursor(wxCURSOR_HAND);
    // The buttons show their tooltips but never the look of the mouse over them: the moves
    // stop here, before the button sees them (a held button still follows the mouse).
    button->Bind(wxEVT_ENTER_WINDOW, [](wxMouseEvent&) {});
    button->Bind(wxEVT_MOTION, [](wxMouseEvent& event) { event.Skip(event.LeftIsDown()); });
  }
  // From here on the link and the three buttons must exist: DressButtons uses the buttons, and
  // SetIntroduce reads the link's text and may call LayOut, which moves all four.
  DressButtons();
  SetIntroduce(BuiltInIntroduce());
  // The built-in line is already in place, so if today's text does not parse, SetIntroduce changes
  // nothing and the built-in one stays.
  SetIntroduce(GetTodayIntroduce(context.app.programDir));

  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    // The right end piece moves with the width and the texts are centred by height, so the whole
    // bar is painted again.
    Refresh(false);
    event.Skip();
  });
  // Button events travel up from the children to the bar, so this one binding serves all three
  // buttons; the id tells them apart.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnCommand(event.GetId()); });
  Bind(wxEVT_LEFT_DOWN, &CBottomView::OnMouseDown, this);
  Bind(wxEVT_MOTION, &CBottomView::OnMouseMove, this);
  OnMessage(kOpenClipboardAddressMessage, [this](platform::WPARAM, platform::LPARAM) {
    OpenClipboardAddress();
    return platform::LRESULT{0};
  });
}

// The text on the clipboard (empty when there is none or it cannot be read) as a web page of the
// right pane, with the main window in front.
void CBottomView::OpenClipboardAddress() {
  std::string address;
  if (wxTheClipboard->Open()) {
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(data.GetFormat()) && wxTheClipboard->GetData(data) &&
        !FromWx(data.GetText(), address)) {
      // Text with a character GBK cannot write counts as unreadable, and the page is opened with
      // an empty address.
      address.clear();
    }
    // Closed before the page is opened, so the clipboard is not held from other programs
    // meanwhile.
    wxTheClipboard->Close();
  }
  if (wxTopLevelWindow* frame = context().frame.GetFrameWindow()) frame->Raise();
  context().panes.OpenWebPage(address);
}

void CBottomView::LoadPictures() {
  skin().Load(bottomLeft_, "frame\\bottomLeft.bmp");
  skin().Load(bottom_, "frame\\bottom.bmp");
  skin().Load(bottomRight_, "frame\\bottomRight.bmp");
  skin().Load(viewBottom_, "pic\\viewBottomBk.bmp");
  skin().Load(startIn_, "pic\\bottomMenuPic\\startIn.bmp");
  skin().Load(startOut_, "pic\\bottomMenuPic\\startOut.bmp");
  skin().Load(oneIn_, "pic\\bottomMenuPic\\1frameIn.bmp");
  skin().Load(oneOut_, "pic\\bottomMenuPic\\1frameOut.bmp");
  skin().Load(twoIn_, "pic\\bottomMenuPic\\2frameIn.bmp");
  skin().Load(twoOut_, "pic\\bottomMenuPic\\2frameOut.bmp");
}

// Gives the buttons their In and Out pictures and takes their size from them. Run it after
// LoadPictures and before LayOut, which moves the buttons but does not size them.
void CBottomView::DressButtons() {
  start_->SetBitmaps(startIn_, kButtonKey, startOut_, kButtonKey);
  oneFrame_->SetBitmaps(oneIn_, kButtonKey, oneOut_, kButtonKey);
  twoFrame_->SetBitmaps(twoIn_, kButtonKey, twoOut_, kButtonKey);
  for (CColorButton* button : {start_, oneFrame_, twoFrame_}) {
    button->SetTransparentMode();
    button->SizeToBitmap();
  }
}

void CBottomView::LayOut() {
  const wxSize size = GetClientSize();
  const BottomBarLayout l = LayOutBottomBar(size.x, size.y, viewBottom_.GetSize().y);
  start_->Move(l.start.left, l.start.top);
  oneFrame_->Move(l.oneFrame.left, l.oneFrame.top);
  twoFrame_->Move(l.twoFrame.left, l.twoFrame.top);
  // The line centred in its room, as wide as its text (only the text is the link) and as high,
  // centred on the bar: the free faces' cells are taller than the room's 15 rows.
  wxClientDC dc(this);
  dc.SetFont(introduce_->GetFont());
  const wxSize text = dc.GetTextExtent(ToWx(introduce_->GetText()));
  // The text gets two spare pixels but never more than its room. In a room 200 wide starting at
  // 100, a text of 98 gives a width of 100 and a left edge of 100 + 50 = 150.
  const int width = std::min(l.introduce.Width(), text.x + 2);
  introduce_->SetSize(l.introduce.left + (l.introduce.Width() - width) / 2, (size.y - text.y) / 2, width, text.y);
}

CColorButton* CBottomView::GetButton(int id) const {
  switch (id) {
    case kBottomStart:
      return start_;
    case kBottomOneFrame:
      return oneFrame_;
    case kBottomTwoFrame:
      return twoFrame_;
    default:
      return nullptr;
  }
}

// The menu is held by a weak reference, which turns null by itself when the menu window is
// destroyed.
SkinPopupMenu* CBottomView::OpenStartMenu() const { return startMenu_.get(); }

void CBottomView::SetOnlineText(const std::string& text) {
  if (text == online_) return;
  online_ = text;
  Refresh(false);
}

void CBottomView::SetIntroduce(const std::string& text) {
  std::string title, address;
  if (!ParseIntroduce(text, title, address)) return;
  SetIntroduceText(title);
  SetIntroduceUrl(address);
}

void CBottomView::SetIntroduceText(const std::string& text) {
  if (text == introduce_->GetText()) return;
  introduce_->SetText(text);
  // The link is as wide as its text, so a new title needs a new width and place.
  LayOut();
  Refresh(false);
}

void CBottomView::SetIntroduceUrl(const std::string& address) { introduce_->SetUrl(address); }

void CBottomView::ReloadSkin() {
  LoadPictures();
  DressButtons();
  LayOut();
  Refresh(false);
}

void CBottomView::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  const int left = bottomLeft_.GetSize().x;
  // The middle piece is tiled between the two end pieces: a bar 1000 wide with ends of 10 and 20
  // gets 970 pixels of it from x = 10.
  TileBitmap(bottom_, dc, wxRect(left, 0, size.x - bottomRight_.GetSize().x - left, size.y));
  DrawBitmap(bottomLeft_, dc, {0, 0});
  DrawBitmap(bottomRight_, dc, {size.x - bottomRight_.GetSize().x, 0});

  const PixelRect online = LayOutBottomBar(size.x, size.y, viewBottom_.GetSize().y).online;
  dc.SetFont(BarFont(false));
  dc.SetTextForeground(kTextColour);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const wxString text = ToWx(online_);
  dc.DrawText(text, online.left, (size.y - dc.GetTextExtent(text).y) / 2);
}

// Draws the whole bar whatever area is asked for, so the dc has to be set to the bar's own
// coordinates.
void CBottomView::PaintChildBackground(wxDC& dc, const wxRect&) { Draw(dc); }

void CBottomView::OnCommand(int id) {
  const BottomAction action = BottomBarCommand(id);
  switch (action.kind) {
    case BottomActionKind::None:
      break;
    case BottomActionKind::OpenStartMenu:
      ShowStartMenu();
      break;
    case BottomActionKind::Layout:
      // Number 1 shows the download pane and any other number hides it; the left pane is shown in
      // both cases.
      context().frame.ShowDownloadPane(action.number == 1);
      context().frame.ShowLeftPane(true);
      break;
    case BottomActionKind::Dialog:
      RunProgramDialog(context(), action.dialog, nullptr);
      break;
    case BottomActionKind::LeftPage:
      context().panes.ShowLeftPage(action.number);
      break;
    case BottomActionKind::MisClick:
      context().boxes.ShowPlainBox(GBK("错误"), GBK("点错了"));
      break;
  }
}

// The start menu opens upward from the bar's top-left corner; its texts and pictures are taken
// afresh at every opening, so a skin change shows at the next one.
void CBottomView::ShowStartMenu() {
  const wxPoint at = ClientToScreen(wxPoint(5, -1));
  auto menu = std::make_shared<const PopupMenuModel>(StartMenu());
  wxWeakRef<CBottomView> self(this);
  SkinPopupMenu* open = SkinPopupMenu::Open(this, skin(), menu, at, MenuColorsOf(skin()), [self](int chosen) {
    // The menu may outlive the bar, hence the weak reference instead of a plain this. A choice of
    // 0 runs nothing.
    if (!self || chosen == 0) return;
    // The command is put off to the event loop, so that a dialog it opens does not run inside the
    // menu's callback. The bar may be gone by then, so the reference is tested a second time.
    self->CallAfter([self, chosen] {
      if (self) self->OnCommand(chosen);
    });
  });
  startMenu_ = open;
  if (SkinMenuWindow* root = open ? open->Level(0) : nullptr) {
    // The menu's height is known once it is open, so it is moved up by that height afterwards:
    // opened at y = 700 and 300 high, it goes to 400. If that would lie above the screen's zero
    // line, it stays where it was opened.
    const int top = at.y - root->GetSize().y;
    if (top >= 0) root->Move(at.x, top);
  }
}

void CBottomView::OnMouseMove(wxMouseEvent& event) {
  event.Skip();
  // No sizing cursor while none of the program's windows is active, or while the main window fills
  // the work area and cannot be resized from here.
  if (!wxGetActiveWindow() || context().frame.IsFittedToWorkArea()) return;
  const wxSize size = GetClientSize();
  // The hover test measures against the bar's own client rectangle; OnMouseDown measures against
  // the main window's.
  const ResizeZone zone = BottomBarZone({event.GetX(), event.GetY()}, {0, 0, size.x, size.y});
  SetCursor(SizingCursorFor(zone));
}

void CBottomView::OnMouseDown(wxMouseEvent& event) {
  event.Skip();
  wxTopLevelWindow* frame = context().frame.GetFrameWindow();
  if (!frame || context().frame.IsFittedToWorkArea()) return;
  const wxRect screen = frame->GetScreenRect();
  // Puts the main window's corner into the bar's coordinates, in which the mouse position comes.
  // With the window at (100, 100) and the bar at (100, 700) on the screen, origin is (0, -600).
  const wxPoint origin = ScreenToClient(screen.GetTopLeft());
  const ResizeZone zone =
      BottomBarZone({event.GetX(), event.GetY()}, PixelRect::FromSize(origin.x, origin.y, screen.width, screen.height));
  // A press away from the edges ends here; the event was already skipped, so its default handling
  // still takes place.
  if (zone == ResizeZone::None) return;
  SetCursor(SizingCursorFor(zone));
  context().frame.StartWindowResize(this, zone);
}

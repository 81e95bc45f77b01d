/*
 * Draws and runs a dialog without a system frame. Painting fills the inside, then lays the eight
 * skin pictures and the title over it; children that ask for their background get the same two
 * steps. Mouse events on the frame become a drag, kept in drag_, dragZone_, dragStart_ and
 * dragRect_ from press to release, or a double-click action. Helper functions do the geometry in
 * PixelRect and PixelPoint, so wx types are converted on the way in and out. The pictures must be
 * loaded before the caption bar is placed, since its position depends on their size.
 */
#include "ui/skin/skin_dialog.h"

#include <utility>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/region.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

#include "common/gbk_text.h"
#include "ui/skin/skin_button.h"
#include "ui/skin/skin_caption_bar.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/stretch_bitmap.h"
#include "ui/skin/wx_text.h"

namespace {

wxColour Colour(COLORREF c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }

PixelRect ToPixel(const wxRect& r) { return PixelRect::FromSize(r.x, r.y, r.width, r.height); }
wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

constexpr int kCaptionEm = 13;  // the title's 10-point face, in pixels of em

wxStockCursor StockCursor(SizingCursor cursor) {
  switch (cursor) {
    case SizingCursor::NorthWestSouthEast:
      return wxCURSOR_SIZENWSE;
    case SizingCursor::NorthEastSouthWest:
      return wxCURSOR_SIZENESW;
    case SizingCursor::NorthSouth:
      return wxCURSOR_SIZENS;
    case SizingCursor::WestEast:
      return wxCURSOR_SIZEWE;
    case SizingCursor::None:
      break;
  }
  return wxCURSOR_ARROW;
}

// The usable part of the display the window is on, without panels and docks. A window that lies on
// no display gives wxNOT_FOUND, and display 0 is taken instead.
wxRect WorkAreaOf(const wxWindow* window) {
  const int index = wxDisplay::GetFromWindow(window);
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

}  // namespace

CSkinDialog::CSkinDialog(wxWindow* parent, const SkinContext& skin, const wxSize& size)
    : wxDialog(parent, wxID_ANY, "OrvikVorn", wxDefaultPosition, size,
               wxBORDER_NONE | wxFRAME_SHAPED | wxCLIP_CHILDREN),
      skin_(skin) {
  // Leaves the whole background to OnPaint; wxAutoBufferedPaintDC needs this style set.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(Colour(skin_.Colors()[kBkColor]));
  SetForegroundColour(Colour(skin_.Colors()[kTextColor]));
  // Has to come before PlaceCaptionBar, which reads the width of the right frame picture.
  LoadPieces(skin_);
  captionBar_ = new CSkinCaptionBar(this, skin_, [this](CaptionBarModel::Action action) {
    switch (action) {
      case CaptionBarModel::Action::Minimise:
        Iconize(true);
        break;
      case CaptionBarModel::Action::Maximise:
        ToggleMaximise();
        break;
      case CaptionBarModel::Action::Close:
        Close();
        break;
      case CaptionBarModel::Action::None:
        break;
    }
  });
  PlaceCaptionBar();
  Bind(wxEVT_PAINT, &CSkinDialog::OnPaint, this);
  Bind(wxEVT_SIZE, &CSkinDialog::OnSize, this);
  // One handler takes all five, because a drag begun by a press is carried on by moves and ended
  // by the release.
  for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_LEAVE_WINDOW}) {
    Bind(type, &CSkinDialog::OnMouse, this);
  }
  // The char hook reaches the dialog before the focused child gets the key, so Escape and Enter
  // work wherever the focus is.
  Bind(wxEVT_CHAR_HOOK, &CSkinDialog::OnKey, this);
  Bind(wxEVT_INIT_DIALOG, &CSkinDialog::OnInitDialog, this);
  // Takes back the hint set by AskForUserAttention once the user is here. Skipping lets the
  // toolkit do its own work on activation.
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    if (event.GetActive() && urgent_) {
      urgent_ = false;
      gtk_window_set_urgency_hint(GTK_WINDOW(GetHandle()), FALSE);
    }
    event.Skip();
  });
  SetMinSize(wxSize(minimum_.width, minimum_.height));
  // The window got its first size before OnSize was bound, so its first shape is cut here.
  CutCorners();
}

// urgent_ changes together with the window's hint, here and in the activation handler, so repeated
// calls set the hint once.
void CSkinDialog::AskForUserAttention() {
  if (urgent_ || IsActive() || !gtk_widget_get_realized(GetHandle())) return;
  urgent_ = true;
  gtk_window_set_urgency_hint(GTK_WINDOW(GetHandle()), TRUE);
}

// The names stand in the order of the frame piece indexes used elsewhere: "right.bmp", at index 4,
// must be the picture found under kFrameRight. A change to one order needs the same change to the
// other.
void CSkinDialog::LoadPieces(const SkinContext& skin) {
  static constexpr const char* kNames[kFramePieceCount] = {
      "dialog\\topLeft.bmp", "dialog\\topMid.bmp",     "dialog\\topRight.bmp",    "dialog\\left.bmp",
      "dialog\\right.bmp",   "dialog\\bottomLeft.bmp", "dialog\\bottomRight.bmp", "dialog\\bottom.bmp",
  };
  for (int i = 0; i < kFramePieceCount; ++i) skin.Load(pieces_[i], kNames[i]);
}

// The title goes to the window manager through SetTitle and is drawn by DrawFrame from caption_,
// so only the title's rectangle is repainted.
void CSkinDialog::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  SetTitle(ToWx(caption_));
  RefreshRect(ToWxRect(kDialogCaptionTextRect));
}

// DrawFrame tests caption_ itself, so this stand-by text is returned to callers but not drawn in
// the band.
std::string CSkinDialog::GetCaption() const { return caption_.empty() ? GBK(" Vorn对话框 ") : caption_; }

void CSkinDialog::SetCaptionStyle(bool minimiseAndMaximise, bool resizable) {
  captionBar_->SetStyle(minimiseAndMaximise, minimiseAndMaximise);
  resizable_ = resizable;
}

// The minimum is held twice: minimum_ limits drags in OnMouse, and SetMinSize tells the toolkit
// and window manager.
void CSkinDialog::SetMinTrackSize(int width, int height) {
  minimum_ = {width, height};
  SetMinSize(wxSize(width, height));
}

// skin_ is replaced first because the later steps and the next paint read from it. The caption bar
// is placed again since the new pictures may have other widths.
void CSkinDialog::ReloadSkin(const SkinContext& skin) {
  skin_ = skin;
  LoadPieces(skin_);
  captionBar_->ReloadSkin(skin_);
  PlaceCaptionBar();
  Refresh();
}

// Both rectangles are in screen coordinates. The toggle is given the present one so that it can
// return it the next time; SetSize then leads to OnSize, which cuts the corners for the new size.
void CSkinDialog::ToggleMaximise() {
  const PixelRect target = maximise_.Toggle(ToPixel(GetScreenRect()), ToPixel(WorkAreaOf(this)));
  SetSize(ToWxRect(target));
}

void CSkinDialog::PlaceCaptionBar() {
  if (!captionBar_) return;
  const int x = CaptionBarX(GetClientSize().x, captionBar_->GetWidth(), pieces_[kFrameRight].GetSize().x);
  captionBar_->SetSize(x, 0, captionBar_->GetWidth(), captionBar_->GetHeight());
}

// Takes pixels off both ends of the rows at the top and, mirrored, at the bottom. With a 200 by
// 100 window and a cut of 3 for row 0, columns 0 to 2 and 197 to 199 go from rows 0 and 99. Below
// two radii the corner squares would overlap, so nothing is cut.
void CutRoundedCorners(wxNonOwnedWindow& window, int radius) {
  const wxSize size = window.GetSize();
  if (size.x < 2 * radius || size.y < 2 * radius) return;
  wxRegion region(0, 0, size.x, size.y);
  const std::vector<int> cuts = RoundedCornerCuts(radius);
  for (int y = 0; y < static_cast<int>(cuts.size()); ++y) {
    const int cut = cuts[y];
    if (cut <= 0) continue;
    region.Subtract(wxRect(0, y, cut, 1));
    region.Subtract(wxRect(size.x - cut, y, cut, 1));
    region.Subtract(wxRect(0, size.y - 1 - y, cut, 1));
    region.Subtract(wxRect(size.x - cut, size.y - 1 - y, cut, 1));
  }
  window.SetShape(region);
}

void CSkinDialog::CutCorners() { CutRoundedCorners(*this, kDialogCornerRadius); }

// The event is not skipped, so the toolkit's own layout, which stretches a lone child over a
// top-level window, does not run.
void CSkinDialog::OnSize(wxSizeEvent&) {
  CutCorners();
  PlaceCaptionBar();
  // Children keep their places; only a dialog laid out by a sizer is laid out again.
  if (GetSizer()) Layout();
  Refresh();
}

void CSkinDialog::DrawInside(wxDC& dc, const wxRect& client) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(Colour(skin_.Colors()[kBkColor])));
  dc.DrawRectangle(client);
}

// sizes, rects and pieces_ share one index, so each picture is stretched into the rectangle worked
// out for it.
void CSkinDialog::DrawFrame(wxDC& dc, const wxSize& client) {
  FramePieceSizes sizes{};
  for (int i = 0; i < kFramePieceCount; ++i) sizes[i] = {pieces_[i].GetSize().x, pieces_[i].GetSize().y};
  const auto rects = FramePieceRects(client.x, client.y, sizes);
  for (int i = 0; i < kFramePieceCount; ++i) StretchBitmap(pieces_[i], dc, ToWxRect(rects[i]));
  if (caption_.empty()) return;
  dc.SetFont(SkinPointFont(GBK("宋体"), 100));
  dc.SetTextForeground(*wxWHITE);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const wxRect line = ToWxRect(kDialogCaptionTextRect);
  const wxString text = ToWx(caption_);
  // Level with the icon whatever faces the title uses: 10 points are a 13-pixel em.
  wxCoord width = 0, height = 0, descent = 0;
  dc.GetTextExtent(text, &width, &height, &descent);
  // DrawText wants the top of the text, not its baseline, so the ascent (height less descent) is
  // taken off. With a baseline at 20, height 17 and descent 4, the top is 7.
  const int top = DialogCaptionBaseline(TopBandHeight(), kCaptionEm) - (height - descent);
  // Cuts a title too long for its rectangle, which would otherwise run on under the caption bar.
  dc.SetClippingRegion(line);
  dc.DrawText(text, line.x, top);
  dc.DestroyClippingRegion();
}

// Paints the whole client area whatever area is asked for, through the virtual DrawInside, so what
// a derived dialog draws there also shows behind its children.
void CSkinDialog::PaintChildBackground(wxDC& dc, const wxRect&) {
  const wxSize client = GetClientSize();
  DrawInside(dc, wxRect(client));
  DrawFrame(dc, client);
}

void CSkinDialog::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  DrawInside(dc, wxRect(client));
  DrawFrame(dc, client);
}

// A drag runs while the left button is held after the press (the window system keeps sending the
// pointer's moves to the dialog then); it follows the pointer's screen position.
void CSkinDialog::OnMouse(wxMouseEvent& event) {
  const wxEventType type = event.GetEventType();
  const wxSize client = GetClientSize();
  const PixelPoint point{event.GetX(), event.GetY()};
  // Worked out even for a dialog that does not resize; the uses below take resizable_ into
  // account.
  const ResizeZone zone = FindResizeZone(point, {0, 0, client.x, client.y});
  if (type == wxEVT_MOTION && drag_ != Drag::None) {
    // The screen position is used because client coordinates shift as the dialog itself moves.
    // Offsets count from the press, so rounding or limits do not add up: pressed at x 500 with the
    // left edge at 400, a pointer at 520 puts the edge at 420.
    const wxPoint now = wxGetMousePosition();
    const int dx = now.x - dragStart_.x;
    const int dy = now.y - dragStart_.y;
    if (drag_ == Drag::Move)
      Move(dragRect_.left + dx, dragRect_.top + dy);
    else
      SetSize(ToWxRect(ResizeByZone(dragRect_, dragZone_, dx, dy, minimum_)));
    return;
  }
  // A leave event during a drag only resets the cursor; the drag lasts until the button is
  // released.
  if (type == wxEVT_MOTION || type == wxEVT_LEAVE_WINDOW) {
    const bool sizing = type == wxEVT_MOTION && resizable_ && zone != ResizeZone::None;
    SetCursor(sizing ? wxCursor(StockCursor(CursorForZone(zone))) : wxNullCursor);
    event.Skip();
    return;
  }
  if (type == wxEVT_LEFT_DOWN) {
    const FramePress press = DecideFramePress(point, client.x, TopBandHeight(), resizable_, zone);
    if (press == FramePress::None) {
      event.Skip();
      return;
    }
    // The zone, pointer and rectangle of the press are fixed here, and each later move is reckoned
    // from them.
    drag_ = press == FramePress::Move ? Drag::Move : Drag::Resize;
    dragZone_ = zone;
    dragStart_ = wxGetMousePosition();
    dragRect_ = ToPixel(GetScreenRect());
    return;
  }
  if (type == wxEVT_LEFT_UP) {
    drag_ = Drag::None;
    event.Skip();
    return;
  }
  if (type == wxEVT_LEFT_DCLICK) {
    const PixelSize topLeft{pieces_[kFrameTopLeft].GetSize().x, pieces_[kFrameTopLeft].GetSize().y};
    switch (DecideFrameDoubleClick(point, client.x, topLeft, TopBandHeight(), resizable_)) {
      case FrameDoubleClick::ToggleMaximise:
        ToggleMaximise();
        return;
      case FrameDoubleClick::Close:
        Close();
        return;
      case FrameDoubleClick::None:
        break;
    }
  }
  event.Skip();
}

// Enter tries three buttons in turn: the focused one if it is a direct child, the first usable
// default among the direct children, then the dialog's default item. When none fits, the key goes
// on to the focused control.
void CSkinDialog::OnKey(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE) {
    Close();
    return;
  }
  if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
    // Enter clicks the button with the focus, else the default button.
    if (auto* focused = dynamic_cast<CSkinButton*>(FindFocus()); focused && focused->GetParent() == this) {
      focused->Click();
      return;
    }
    for (wxWindow* child : GetChildren()) {
      auto* button = dynamic_cast<CSkinButton*>(child);
      if (button && button->IsDefault() && button->IsShown() && button->IsEnabled()) {
        button->Click();
        return;
      }
    }
    // A picture button the dialog named its default item is its default button too.
    if (auto* named = dynamic_cast<CSkinButton*>(GetDefaultItem()); named && named->IsShown() && named->IsEnabled()) {
      named->Click();
      return;
    }
  }
  event.Skip();
}

// Runs when the dialog is being shown, by which time derived constructors have added their labels.
// Only direct children are coloured.
void CSkinDialog::OnInitDialog(wxInitDialogEvent& event) {
  const wxColour text = Colour(skin_.Colors()[kTextColor]);
  for (wxWindow* child : GetChildren()) {
    if (dynamic_cast<wxStaticText*>(child)) child->SetForegroundColour(text);
  }
  KeepOverOwner();
  event.Skip();
}

int CSkinDialog::ShowModal() {
  // Set before the base call because OnInitDialog, which asks OwnerWindow, runs inside it.
  showingModal_ = true;
  const int result = wxDialog::ShowModal();
  showingModal_ = false;
  return result;
}

wxTopLevelWindow* CSkinDialog::OwnerWindow() const {
  // Refuses a window that is this one, being deleted, hidden or minimised, so the dialog is not
  // tied to something the user cannot see.
  const auto usable = [this](wxWindow* window) -> wxTopLevelWindow* {
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (!top || top == this || top->IsBeingDeleted() || !top->IsShownOnScreen() || top->IsIconized()) return nullptr;
    return top;
  };
  // A dialog with a parent looks no further: if the parent's window is not usable there is no
  // owner.
  if (GetParent()) return usable(wxGetTopLevelParent(GetParent()));
  if (!showingModal_) return nullptr;  // a window of its own
  // The innermost other modal window of the program, which the user is in; else the main window.
  for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
    auto* dialog = dynamic_cast<wxDialog*>(*it);
    if (dialog && dialog->IsModal() && usable(dialog)) return dialog;
  }
  return usable(wxTheApp->GetTopWindow());
}

// Transient for its owner, so that the window manager keeps it over that window whatever the
// toolkit chose (it takes the active window, which is none while another program has the
// keyboard), and raised: a box that a message handler opens does not stay behind another
// program's window while its owner waits for it.
void CSkinDialog::KeepOverOwner() {
  if (wxTopLevelWindow* owner = OwnerWindow()) {
    gtk_window_set_transient_for(GTK_WINDOW(GetHandle()), GTK_WINDOW(owner->GetHandle()));
  }
  Raise();
}

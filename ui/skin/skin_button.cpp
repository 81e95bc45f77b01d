/*
 * Paints a button by hand and turns mouse, Space and focus events into its look and its clicks.
 * The handlers change flags such as hover_, selected_ and checked_ and ask for a repaint;
 * LookState gathers those flags with the focus and enabled state, and the paint steps choose
 * picture, shift and colour from that snapshot. Releasing the mouse and releasing Space both end
 * in Click, which toggles the check, opens the menu or opens the address, and then sends
 * wxEVT_BUTTON. Button, open menu and menu owner are tied by weak references, so any of them may
 * be destroyed first.
 */
#include "ui/skin/skin_button.h"

#include <utility>

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "ui/skin/skin_background.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/skin/wx_text.h"

namespace {

wxColour Colour(COLORREF c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }
COLORREF ColorRef(const wxColour& c) { return MakeColorRef(c.Red(), c.Green(), c.Blue()); }

COLORREF SystemColour(wxSystemColour which) { return ColorRef(wxSystemSettings::GetColour(which)); }

}  // namespace

// The parent must not be null: its background colour is read before the body runs, as the start
// value of both the state colours and the fill.
CSkinButton::CSkinButton(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, Type type)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      type_(type),
      colors_(ColorRef(parent->GetBackgroundColour()), SystemColour(wxSYS_COLOUR_BTNTEXT)),
      background_(ColorRef(parent->GetBackgroundColour())) {
  caption_ = caption;
  // wxAutoBufferedPaintDC in OnPaint needs this style; it also keeps the system from erasing the
  // background first, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CSkinButton::OnPaint, this);
  for (const auto& type :
       {wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK}) {
    Bind(type, &CSkinButton::OnMouse, this);
  }
  // Losing the focus abandons a press in progress: with pressing_ cleared a later mouse release is
  // ignored, and with selected_ cleared a later Space release does not click.
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    pressing_ = false;
    selected_ = false;
    SetHover(false);
    Refresh();
    event.Skip();
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    Refresh();
    event.Skip();
  });
  // A change of the system colours puts the state colours back to where they started, so the
  // colours a window gave are lost until it gives them again.
  Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
    colors_.Reset(ColorRef(GetParent()->GetBackgroundColour()), SystemColour(wxSYS_COLOUR_BTNTEXT));
    Refresh();
    event.Skip();
  });
  Bind(wxEVT_KEY_DOWN, &CSkinButton::OnKey, this);
  Bind(wxEVT_KEY_UP, &CSkinButton::OnKey, this);
}

CSkinButton::~CSkinButton() {
  // The menu was opened with this button as its first argument, so it is taken down before the
  // button goes. The weak reference is null once the menu has been destroyed.
  if (SkinPopupMenu* menu = openMenu_.get()) menu->Cancel();
}

bool CSkinButton::MakePicture(const CSkinBitmap& source, COLORREF key, Picture& out) {
  const wxBitmap& bitmap = source.GetBitmap();
  if (!bitmap.IsOk()) return false;
  // A sub-bitmap of the full size is a new picture, so the mask set next belongs to the button
  // alone and not to the bitmap shared by the CSkinBitmap copies.
  out.bitmap = bitmap.GetSubBitmap(wxRect(wxPoint(), bitmap.GetSize()));
  out.bitmap.SetMask(new wxMask(out.bitmap, Colour(key)));
  // Made once here, so that painting a disabled button needs no conversion.
  out.disabled = out.bitmap.ConvertToDisabled();
  return true;
}

// Both slots are emptied first, so a null hover picture simply removes the pictures, even when a
// normal one is given. Slot 1 is filled only when slot 0 is, which lets the other methods test
// havePicture_[0] for "has a picture".
int CSkinButton::SetBitmaps(const CSkinBitmap* hover, COLORREF hoverKey, const CSkinBitmap* normal,
                            COLORREF normalKey) {
  for (int slot = 0; slot < 2; ++slot) {
    pictures_[slot] = Picture();
    havePicture_[slot] = false;
  }
  if (hover) {
    if (!MakePicture(*hover, hoverKey, pictures_[0])) return kButtonBadHandle;
    havePicture_[0] = true;
    if (normal) {
      if (!MakePicture(*normal, normalKey, pictures_[1])) {
        // The hover picture was already stored, so it is withdrawn again: a failed call leaves no
        // half pair.
        pictures_[0] = Picture();
        havePicture_[0] = false;
        return kButtonBadHandle;
      }
      havePicture_[1] = true;
    }
  }
  Refresh();
  return kButtonOk;
}

int CSkinButton::SetButtonCursor(wxStockCursor cursor) {
  SetCursor(wxCursor(cursor));
  return kButtonOk;
}

int CSkinButton::SetColor(int index, COLORREF color, bool repaint) {
  const int result = colors_.SetColor(index, color);
  if (result == kButtonOk && repaint) Refresh();
  return result;
}

int CSkinButton::OffsetColor(int index, int offset, bool repaint) {
  const int result = colors_.OffsetColor(index, offset);
  if (result == kButtonOk && repaint) Refresh();
  return result;
}

int CSkinButton::SetBackgroundColor(COLORREF color) {
  background_ = color;
  Refresh();
  return kButtonOk;
}

int CSkinButton::SetTooltipText(const std::string& gbk, bool activate) {
  if (activate)
    SetToolTip(ToWx(gbk));
  else
    UnsetToolTip();
  return kButtonOk;
}

int CSkinButton::SetTransparentMode(bool repaint) {
  transparent_ = true;
  if (repaint) Refresh();
  return kButtonOk;
}

int CSkinButton::SetFlat(bool flat, bool repaint) {
  flat_ = flat;
  if (repaint) Refresh();
  return kButtonOk;
}

int CSkinButton::SetAlign(int align, bool repaint) {
  if (align < 0 || align > 3) return kButtonBadAlign;
  align_ = align;
  if (repaint) Refresh();
  return kButtonOk;
}

int CSkinButton::SetPressStyle(int style, bool repaint) {
  const int result = PressOffsetForStyle(style, pressOffset_);
  if (result == kButtonOk && repaint) Refresh();
  return result;
}

int CSkinButton::SetAlwaysTrack(bool always) {
  alwaysTrack_ = always;
  return kButtonOk;
}

int CSkinButton::SetPopupMenu(const SkinContext& skin, PopupMenuModel menu, wxWindow* owner, bool repaint) {
  // An open menu works on the model and skin that are dropped below, so it is cancelled first.
  if (SkinPopupMenu* open = openMenu_.get()) open->Cancel();
  menu_.reset();
  menuSkin_.reset();
  menuOwner_ = nullptr;
  menuOpen_ = false;
  if (!menu.Empty()) {
    menu_ = std::make_shared<PopupMenuModel>(std::move(menu));
    // The context is copied, so the caller's own need not live on, but the objects it points to
    // must.
    menuSkin_ = std::make_unique<SkinContext>(skin);
    menuOwner_ = owner;
  }
  if (repaint) Refresh();
  return kButtonOk;
}

// Changes the model that was handed to the menu, not a copy. Without a menu, or when the model
// refuses the id, the answer is kButtonBadHandle.
int CSkinButton::SetMenuItemBitmap(int id, const std::string& text, const std::string& picture) {
  if (!menu_ || !menu_->SetItemText(id, text, picture)) return kButtonBadHandle;
  return kButtonOk;
}

// The address is used only by a button that is neither a check box nor has a menu; Click tries
// those two first.
int CSkinButton::SetLinkAddress(const std::string& address, platform::ProgramLauncher launch) {
  linkAddress_ = address;
  launch_ = std::move(launch);
  return kButtonOk;
}

// Call it after SetBitmaps; without a hover picture it does nothing. The margin goes to 0 because
// the picture now fills the whole window.
void CSkinButton::SizeToBitmap() {
  if (!havePicture_[0]) return;
  SetSize(pictures_[0].bitmap.GetSize());
  margin_ = {0, 0};
}

// On other button types the call is ignored yet still answers kButtonOk. No wxEVT_BUTTON is sent,
// unlike a click.
int CSkinButton::SetCheck(int state, bool repaint) {
  if (!IsCheckBox()) return kButtonOk;
  checked_ = state != 0;
  if (repaint) Refresh();
  return kButtonOk;
}

void CSkinButton::SetLabel(const wxString& label) {
  caption_ = label;
  Refresh();
}

SkinPopupMenu* CSkinButton::OpenMenu() const { return openMenu_.get(); }

// Once preview_ is set, OnMouse and SetHover return at once, so the pointer cannot disturb the
// look chosen here.
void CSkinButton::SetPreviewLook(bool hover, bool pressed) {
  preview_ = true;
  hover_ = hover;
  selected_ = pressed;
  Refresh();
}

ButtonState CSkinButton::LookState() const {
  ButtonState s;
  s.checkBox = IsCheckBox();
  s.selected = selected_;
  s.checked = checked_;
  s.menuOpen = menuOpen_;
  s.hover = hover_;
  s.focused = HasFocus();
  s.disabled = !IsEnabled();
  return s;
}

int CSkinButton::ShownPictureSlot() const { return PictureSlot(LookState(), havePicture_[1]); }

void CSkinButton::SetHover(bool hover) {
  // Motion events arrive in quick succession; returning when nothing changed saves a repaint for
  // each.
  if (hover_ == hover || preview_) return;
  hover_ = hover;
  Refresh();
}

// While the left button is held after a press on the button, the pointer is grabbed by it (the
// window system's own grab of a press), so the release comes here wherever it happens.
void CSkinButton::OnMouse(wxMouseEvent& event) {
  if (preview_) return;
  const wxEventType type = event.GetEventType();
  // Tested by position, since during a grab events also arrive from outside the button.
  const bool over = wxRect(GetClientSize()).Contains(event.GetPosition());
  if (type == wxEVT_LEAVE_WINDOW) {
    // During a press the hover look is left to the motion and release branches.
    if (!pressing_) SetHover(false);
  } else if (type == wxEVT_ENTER_WINDOW || type == wxEVT_MOTION) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
    const bool active = top && top->IsActive();
    SetHover(HoverAfterMove(hover_, event.LeftIsDown(), over, alwaysTrack_, active));
    // Dragging off the button lifts the pressed look and dragging back restores it. A release
    // outside therefore finds selected_ false and does not click.
    if (pressing_ && selected_ != over) {  // pressed while the held mouse is over it
      selected_ = over;
      Refresh();
    }
  } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
    // A double click counts as two clicks: its second press is a press like the first.
    if (!IsEnabled()) return;
    pressing_ = true;
    selected_ = true;
    // The event is not skipped, so the default handling that would give the focus to a clicked
    // window does not run.
    SetFocus();
    Refresh();
  } else if (type == wxEVT_LEFT_UP) {
    if (!pressing_) return;
    pressing_ = false;
    // Worked out before selected_ is cleared on the next line.
    const bool clicked = selected_ && over;
    selected_ = false;
    SetHover(over);
    Refresh();
    // Click comes last because a handler may destroy the button; after it only the event and a
    // local are used.
    if (clicked) Click();
  }
  event.Skip(type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW);
}

void CSkinButton::OnKey(wxKeyEvent& event) {
  if (event.GetKeyCode() != WXK_SPACE || !IsEnabled()) {
    event.Skip();
    return;
  }
  // A held Space repeats the key-down, which just sets selected_ again; the single click comes
  // with the release, and only if the press was seen here and not abandoned.
  if (event.GetEventType() == wxEVT_KEY_DOWN) {
    selected_ = true;
    Refresh();
  } else if (selected_) {
    selected_ = false;
    Refresh();
    Click();
  }
}

void CSkinButton::Click() {
  if (!IsEnabled()) return;
  // The steps below can run outside code; if the button is gone afterwards, the check before the
  // event stops any use of its members.
  wxWeakRef<CSkinButton> self(this);
  if (IsCheckBox()) {
    // Toggled before the event is sent, so the handler reads the new state: the first click on an
    // unchecked box sends 1.
    checked_ = !checked_;
    Refresh();
  } else if (menu_) {
    OpenPopupMenu();
  } else if (!linkAddress_.empty()) {
    OpenLinkAddress(linkAddress_, LinkTarget::Web,
                    launch_ ? launch_ : platform::ProgramLauncher(platform::SpawnDetached));
  }
  if (!self) return;
  wxCommandEvent clicked(wxEVT_BUTTON, GetId());
  clicked.SetEventObject(this);
  clicked.SetInt(checked_ ? 1 : 0);
  ProcessWindowEvent(clicked);
}

void CSkinButton::OpenPopupMenu() {
  menuOpen_ = true;
  Refresh();
  // Paints at once, so the button already shows its menu-open look when the menu appears.
  Update();
  const wxPoint at = ClientToScreen(wxPoint(0, GetClientSize().y));
  SkinMenuColors colors = MenuColorsOf(*menuSkin_);
  if (haveMenuItemBk_) colors.itemBk = menuItemBk_;
  if (haveMenuItemBmpBk_) colors.itemBmpBk = menuItemBmpBk_;
  wxWeakRef<CSkinButton> self(this);
  // Runs when the menu is done; 0 means that no command was chosen. The command is posted rather
  // than processed here, so the owner handles it after this callback has returned.
  openMenu_ = SkinPopupMenu::Open(this, *menuSkin_, menu_, at, colors, [self](int chosen) {
    if (!self) return;
    self->menuOpen_ = false;
    self->Refresh();
    if (chosen != 0 && self->menuOwner_) {
      wxCommandEvent command(wxEVT_MENU, chosen);
      command.SetEventObject(self->menuOwner_.get());
      wxPostEvent(self->menuOwner_.get(), command);
    }
  });
}

void CSkinButton::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const ButtonState state = LookState();
  // PaintBackground may shrink this rectangle, and PaintBorder then draws inside what is left. The
  // caption rectangle starts as the whole client area and is replaced by PaintPicture.
  wxRect rect(GetClientSize());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  if (transparent_)
    PaintParentBackground(this, dc);
  else
    PaintBackground(dc, rect);
  PaintBorder(dc, rect);
  const wxString& text = caption_;
  wxRect caption(GetClientSize());
  if (havePicture_[0]) PaintPicture(dc, wxRect(GetClientSize()), !text.empty(), caption);
  if (!text.empty()) PaintCaption(dc, text, caption);
  if (state.focused && (!flat_ || flatFocus_)) {
    wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(GetClientSize()).Deflate(3));
  }
}

void CSkinButton::PaintBackground(wxDC& dc, wxRect& rect) {
  const ButtonState state = LookState();
  if (!flat_ && (state.focused || IsDefault())) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
    // The shrunken rectangle goes back to the caller: an 80 x 24 button leaves 78 x 22 at (1, 1),
    // so the border does not cover the black frame.
    rect.Deflate(1);
  }
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(Colour(background_)));
  dc.DrawRectangle(rect);
}

void CSkinButton::PaintBorder(wxDC& dc, const wxRect& rect) {
  const bool pressed = IsPressedNow();
  const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  auto frame3d = [&dc, &rect](const wxColour& topLeft, const wxColour& bottomRight) {
    dc.SetPen(wxPen(topLeft));
    dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetLeft(), rect.GetTop());
    dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetTop());
    dc.SetPen(wxPen(bottomRight));
    dc.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetRight(), rect.GetBottom());
    // DrawLine leaves out its end point, hence the -1: from x 9 to -1 it paints 9 down to 0,
    // including the corner.
    dc.DrawLine(rect.GetRight(), rect.GetBottom(), rect.GetLeft() - 1, rect.GetBottom());
  };
  // A flat button has no border at rest, a raised one under the mouse and a sunken one when
  // pressed; a non-flat one is raised, or pressed with a single shadow line.
  if (pressed && !flat_) {
    dc.SetPen(wxPen(shadow));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
  } else if (pressed && drawBorder_) {
    frame3d(shadow, highlight);
  } else if (!pressed && !flat_) {
    frame3d(highlight, wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
  } else if (hover_ && drawBorder_) {
    frame3d(highlight, shadow);
  }
}

void CSkinButton::PaintPicture(wxDC& dc, const wxRect& item, bool hasCaption, wxRect& caption) {
  const ButtonState state = LookState();
  const int slot = PictureSlot(state, havePicture_[1]);
  const Picture& picture = pictures_[slot];
  const wxSize size = picture.bitmap.GetSize();
  const ButtonPlacement place = PlaceButtonContent(PixelRect::FromSize(item.x, item.y, item.width, item.height),
                                                   {size.x, size.y}, hasCaption, margin_, state, pressOffset_);
  // The placement's right and bottom are exclusive, while wxRect includes both corner points: left
  // 10 and right 50 become points 10 and 49, a width of 40.
  caption = wxRect(wxPoint(place.caption.left, place.caption.top),
                   wxPoint(place.caption.right - 1, place.caption.bottom - 1));
  const wxBitmap& shown = state.disabled ? picture.disabled : picture.bitmap;
  // The resting position is worked out again and subtracted, which leaves the shift: a 60-wide
  // picture in an 80-wide button rests at 10, so a placement at 11 gives 1.
  const int dx = place.picture.x - (hasCaption ? item.x + margin_.x : item.x + (item.width - size.x) / 2);
  const int dy = place.picture.y - (item.y + (item.height - size.y) / 2);
  const bool clipped =
      place.picture.x + size.x > item.GetRight() + 1 || place.picture.y + size.y > item.GetBottom() + 1;
  // The last two tests keep the inner part cut out below at least one pixel wide and high.
  if ((dx == 0 && dy == 0) || !clipped || size.x <= 2 + dx || size.y <= 2 + dy) {
    dc.DrawBitmap(shown, place.picture.x, place.picture.y, true);
    return;
  }
  // A picture as large as the button keeps its edge in place and moves what is inside it, so the
  // pressed look is not cut off at the right and the bottom.
  const wxPoint at(place.picture.x - dx, place.picture.y - dy);
  dc.DrawBitmap(shown, at, true);
  // For a 60 x 20 picture filling the button and a shift of 1, the 57 x 17 part from (1, 1) lands
  // at (2, 2) and ends at column 58, so the edge column 59 stays.
  dc.DrawBitmap(shown.GetSubBitmap(wxRect(1, 1, size.x - 2 - dx, size.y - 2 - dy)), at.x + 1 + dx, at.y + 1 + dy, true);
}

void CSkinButton::PaintCaption(wxDC& dc, const wxString& text, const wxRect& caption) {
  const ButtonState state = LookState();
  wxRect where = caption;
  // With a picture, the placement that produced this rectangle was already given the press offset;
  // adding it here would apply it twice.
  if (!havePicture_[0] && !state.checkBox && IsPressedLook(state)) where.Offset(pressOffset_.x, pressOffset_.y);
  dc.SetFont(GetFont());
  // A one-line caption stands on the baseline that centres its letters on the rectangle (the
  // free faces' character cells are deeper below the letters than above them); more lines are
  // centred as a block.
  const auto draw = [&dc, &text](const wxRect& r) {
    if (text.Find('\n') != wxNOT_FOUND) {
      dc.DrawLabel(text, r, wxALIGN_CENTER);
      return;
    }
    wxCoord width = 0, height = 0, descent = 0;
    dc.GetTextExtent(text, &width, &height, &descent);
    // Points to pixels at 96 per inch, rounded: 9 points give 12.
    const int em = static_cast<int>(dc.GetFont().GetFractionalPointSize() * 96.0 / 72.0 + 0.5);
    // DrawText wants the top of the text, which lies height minus descent above the baseline:
    // height 15 and descent 3 put it 12 higher.
    dc.DrawText(text, r.x + (r.width - width) / 2, CentredTextBaseline(r.y, r.height, em) - (height - descent));
  };
  if (state.disabled) {
    // The light copy, one pixel right and down, must be drawn first; the dark text over it then
    // looks engraved.
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT));
    wxRect raised = where;
    raised.Offset(1, 1);
    draw(raised);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW));
    draw(where);
    return;
  }
  dc.SetTextForeground(Colour(colors_[CaptionColors(state).text]));
  draw(where);
}

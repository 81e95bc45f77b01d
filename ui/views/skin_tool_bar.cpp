#include "ui/views/skin_tool_bar.h"

#include <memory>
#include <string>

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "ui/skin/draw_bitmap.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_menu_window.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {

wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

CSkinToolBar::CSkinToolBar(wxWindow* parent, const SkinContext& skin, ToolBarCommands& commands)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), skin_(skin), commands_(commands) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  skin_.Load(background_, "toolbar\\toolbarBk.bmp");
  for (int i = 0; i < kToolBarButtonCount; ++i) {
    skin_.LoadTriState(buttons_[static_cast<size_t>(i)], std::string("toolbar\\") + GetToolBarButton(i).name + "Btn");
  }
  SetSize(PreferredSize());
  Bind(wxEVT_PAINT, &CSkinToolBar::OnPaint, this);
  Bind(wxEVT_MOTION, &CSkinToolBar::OnMotion, this);
  Bind(wxEVT_LEFT_DOWN, &CSkinToolBar::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CSkinToolBar::OnLeftUp, this);
  Bind(wxEVT_LEAVE_WINDOW, &CSkinToolBar::OnLeave, this);
}

PixelSize CSkinToolBar::ButtonSize() const {
  const wxSize size = buttons_[0].normal.GetSize();
  return {size.x, size.y};
}

wxSize CSkinToolBar::PreferredSize() const {
  const PixelSize size = ToolBarPreferredSize(ButtonSize());
  return wxSize(size.width, size.height);
}

void CSkinToolBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  TileBitmap(background_, dc, wxRect(client));
  dc.SetFont(SkinFont("Arial", 15, wxFONTWEIGHT_NORMAL));
  dc.SetTextForeground(ToWxColour(skin_.Colors()[kTextColor]));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const PixelSize button = ButtonSize();
  for (int i = 0; i < kToolBarButtonCount; ++i) {
    const CSkinBitmap& picture = buttons_[static_cast<size_t>(i)].GetCurrent();
    if (picture.GetBitmap().IsOk()) {
      const PixelRect at = ToolBarButtonRect(i, button);
      dc.DrawBitmap(picture.GetBitmap(), at.left, at.top);
    }
    const wxRect label = ToWxRect(ToolBarLabelRect(i, button));
    dc.DrawLabel(ToWx(GetToolBarButton(i).label), label, wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
  }
}

void CSkinToolBar::SetState(int index, int state) {
  if (index < 0) return;
  CTriStateBitmap& button = buttons_[static_cast<size_t>(index)];
  if (button.state == state) return;
  button.state = state;
  RefreshRect(ToWxRect(ToolBarButtonRect(index, ButtonSize())), false);
}

void CSkinToolBar::OnMotion(wxMouseEvent& event) {
  event.Skip();
  if (pressed_ >= 0) return;
  const int over = ToolBarHoverHit({event.GetX(), event.GetY()}, ButtonSize());
  if (over == hover_) return;
  if (hover_ >= 0 && hover_ != selected_) SetState(hover_, CTriStateBitmap::kNormal);
  hover_ = over;
  if (hover_ >= 0) SetState(hover_, CTriStateBitmap::kHover);
  SetCursor(hover_ >= 0 ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

void CSkinToolBar::OnLeftDown(wxMouseEvent& event) {
  const int at = ToolBarPressHit({event.GetX(), event.GetY()}, ButtonSize(), GetClientSize().y);
  if (at >= 0 && at != selected_) {
    pressed_ = at;
    SetState(at, CTriStateBitmap::kPressed);
  }
  event.Skip();
}

void CSkinToolBar::OnLeftUp(wxMouseEvent& event) {
  const int at = ToolBarPressHit({event.GetX(), event.GetY()}, ButtonSize(), GetClientSize().y);
  if (pressed_ < 0 || at != pressed_) {
    if (pressed_ >= 0) SetState(pressed_, CTriStateBitmap::kNormal);
    pressed_ = -1;
    event.Skip();
    return;
  }
  if (selected_ >= 0 && selected_ != at) SetState(selected_, CTriStateBitmap::kNormal);
  selected_ = at;
  pressed_ = -1;
  SetState(at, CTriStateBitmap::kPressed);
  Update();
  Run(at);
}

void CSkinToolBar::Run(int index) {
  const ToolBarAction action = GetToolBarButton(index).action;
  const auto release = [this, index] {
    SetState(index, CTriStateBitmap::kNormal);
    selected_ = -1;
    hover_ = -1;
    Refresh(false);
  };
  if (action != ToolBarAction::SettingsMenu && action != ToolBarAction::AboutMenu) {
    commands_.RunToolBarAction(action);
    release();
    return;
  }
  auto menu = std::make_shared<const PopupMenuModel>(action == ToolBarAction::SettingsMenu ? ToolBarSettingsMenu()
                                                                                           : ToolBarAboutMenu());
  const PixelPoint at = ToolBarMenuPoint(index, ButtonSize(), GetClientSize().y);
  wxWeakRef<CSkinToolBar> self(this);
  SkinPopupMenu::Open(this, skin_, menu, ClientToScreen(wxPoint(at.x, at.y)), MenuColorsOf(skin_),
                      [self, release](int chosen) {
                        if (!self) return;
                        release();
                        if (chosen != 0) self->commands_.RunMenuCommand(chosen);
                      });
}

void CSkinToolBar::OnLeave(wxMouseEvent& event) {
  if (hover_ >= 0 && hover_ != pressed_ && hover_ != selected_) SetState(hover_, CTriStateBitmap::kNormal);
  hover_ = -1;
  if (pressed_ >= 0 && pressed_ != selected_) SetState(pressed_, CTriStateBitmap::kNormal);
  pressed_ = -1;
  event.Skip();
}

/*
 * Draws a strip of three caption buttons and turns mouse input into actions on the main window.
 * Each mouse handler hands the pointer position, or the fact that it left, to states_, which
 * answers with a bit mask of the buttons to repaint. A release may also yield an action, which Run
 * carries out. The pictures have to be loaded before Place, because the geometry is taken from
 * their sizes.
 */
#include "ui/skin/caption_buttons.h"

#include "ui/skin/draw_bitmap.h"
#include "ui/skin/offscreen_dc.h"
#include "ui/skin/work_area.h"

CCaptionButtons::CCaptionButtons(wxWindow* parent, const SkinContext& skin, wxTopLevelWindow* mainWindow,
                                 WindowFitState& fit)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), mainWindow_(mainWindow), fit_(fit) {
  // wxWidgets then leaves the background to the paint handler, which covers it from an offscreen
  // buffer, so nothing is erased first and the strip does not flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  LayoutButtons(skin);
  Bind(wxEVT_PAINT, &CCaptionButtons::OnPaint, this);
  // The geometry depends on the client height, so each resize computes it again.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    Place();
    event.Skip();
  });
  Bind(wxEVT_MOTION, &CCaptionButtons::OnMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &CCaptionButtons::OnLeave, this);
  Bind(wxEVT_LEFT_DOWN, &CCaptionButtons::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click in place of a left-down; without
  // this binding that press would be lost.
  Bind(wxEVT_LEFT_DCLICK, &CCaptionButtons::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CCaptionButtons::OnLeftUp, this);
}

void CCaptionButtons::LayoutButtons(const SkinContext& skin) {
  skin.Load(back_, "sysmenu\\back.bmp");
  skin.LoadTriState(buttons_[0], "sysmenu\\min");
  skin.LoadTriState(buttons_[1], "sysmenu\\max");
  skin.LoadTriState(buttons_[2], "sysmenu\\close");
  SetMinSize(back_.GetSize());
  Place();
  Refresh();
}

void CCaptionButtons::Place() {
  // The normal minimise picture gives the width used for all three buttons, so the three picture
  // sets need equal widths.
  states_.SetGeometry(back_.GetSize().x, buttons_[0].normal.GetSize().x, GetClientSize().y);
}

void CCaptionButtons::OnPaint(wxPaintEvent&) {
  COffscreenDC dc(this);
  DrawTo(dc);
}

void CCaptionButtons::DrawTo(wxDC& dc) {
  DrawBitmap(back_, dc, {0, 0});
  for (int i = 0; i < CaptionButtonStates::kButtons; ++i) {
    // The state has to be copied in before GetCurrent, which picks the picture by it.
    buttons_[i].state = states_.State(i);
    const PixelRect r = states_.ButtonRect(i);
    DrawBitmap(buttons_[i].GetCurrent(), dc, {r.left, r.top});
  }
}

void CCaptionButtons::RefreshButtons(unsigned changed) {
  for (int i = 0; i < CaptionButtonStates::kButtons; ++i) {
    // Bit i stands for button i: a mask of 5 (binary 101) repaints buttons 0 and 2 and skips
    // button 1.
    if (!(changed & (1u << i))) continue;
    const PixelRect r = states_.ButtonRect(i);
    RefreshRect(wxRect(r.left, r.top, r.Width(), r.Height()));
  }
}

void CCaptionButtons::OnMotion(wxMouseEvent& event) {
  bool overButton = false;
  RefreshButtons(states_.MouseAt({event.GetX(), event.GetY()}, overButton));
  SetCursor(overButton ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

void CCaptionButtons::OnLeave(wxMouseEvent& event) {
  RefreshButtons(states_.Leave());
  SetCursor(wxNullCursor);
  event.Skip();
}

void CCaptionButtons::OnLeftDown(wxMouseEvent& event) {
  RefreshButtons(states_.Press({event.GetX(), event.GetY()}));
  event.Skip();
}

void CCaptionButtons::OnLeftUp(wxMouseEvent& event) {
  CaptionAction action = CaptionAction::kNone;
  RefreshButtons(states_.Release({event.GetX(), event.GetY()}, action));
  if (action == CaptionAction::kNone) {
    event.Skip();
    return;
  }
  Run(action);
}

void CCaptionButtons::Run(CaptionAction action) {
  if (!mainWindow_) return;
  switch (action) {
    case CaptionAction::kMinimize:
      mainWindow_->Iconize(true);
      break;
    case CaptionAction::kMaximize: {
      const wxRect client(mainWindow_->ClientToScreen(wxPoint(0, 0)), mainWindow_->GetClientSize());
      const PixelRect onScreen = PixelRect::FromSize(client.x, client.y, client.width, client.height);
      // The toggle compares nothing here itself: it gets the client area in screen coordinates and
      // the shared fit_. On kRestore the rectangle in fit_.restore is applied, otherwise the
      // window is fitted to the work area.
      if (ToggleWindowFit(fit_, onScreen) == FitStep::kRestore) {
        mainWindow_->SetSize(fit_.restore.left, fit_.restore.top, fit_.restore.Width(), fit_.restore.Height());
        mainWindow_->Refresh();
      } else {
        FitWindowToWorkArea(mainWindow_);
      }
      break;
    }
    case CaptionAction::kClose:
      // Hiding keeps the window object alive, so it can be shown again later; no close event is
      // sent.
      mainWindow_->Hide();
      break;
    case CaptionAction::kNone:
      break;
  }
}

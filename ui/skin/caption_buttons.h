#pragma once
// CCaptionButtons: the main window's minimise, maximise and close buttons, three-state skin
// pictures ("sysmenu\min", "sysmenu\max", "sysmenu\close" + "Out", "In", "Press") on the
// background "sysmenu\back.bmp", with the hand cursor over them. They act on the program's main
// window: minimise it, fit it to the work area or put it back where it stood (remembered in a
// WindowFitState the application keeps), or hide it (the program goes on in the tray). The
// states are CaptionButtonStates'; the host sizes the strip to GetBarWidth x GetBarHeight.

#include <wx/toplevel.h>
#include <wx/window.h>

#include "ui/core/caption_button_states.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class CCaptionButtons : public wxWindow {
 public:
  CCaptionButtons(wxWindow* parent, const SkinContext& skin, wxTopLevelWindow* mainWindow, WindowFitState& fit);

  // Loads the ten pictures again and places the buttons (after a skin change).
  void LayoutButtons(const SkinContext& skin);
  int GetBarWidth() const { return back_.GetSize().x; }
  int GetBarHeight() const { return back_.GetSize().y; }
  const CaptionButtonStates& States() const { return states_; }
  void DrawTo(wxDC& dc);

 private:
  void Place();
  void RefreshButtons(unsigned changed);
  void Run(CaptionAction action);
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);

  wxTopLevelWindow* mainWindow_;
  WindowFitState& fit_;
  CSkinBitmap back_;
  CTriStateBitmap buttons_[CaptionButtonStates::kButtons];
  CaptionButtonStates states_;
};

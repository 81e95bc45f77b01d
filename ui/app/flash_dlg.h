#pragma once
// CFlashDlg: the start picture, in place of the start movie: the skin's still picture
// "pic\startPicture.bmp" in a border-less window of its own size centred on the desktop (on a
// desktop too small for it, shrunk with its shape kept to 40 % of the desktop). It runs modally while the program
// starts and ends on the first key or mouse-button press anywhere in the program (the press goes no further) or once
// more than 3 seconds of the platform clock passed.

#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>

#include "platform/clock.h"
#include "ui/core/pixel_rect.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class CFlashDlg : public wxDialog, public wxEventFilter {
 public:
  // The picture of the skin; check HasPicture first (a skin without one shows nothing).
  CFlashDlg(const SkinContext& skin, platform::Clock& clock, int desktopWidth, int desktopHeight);
  ~CFlashDlg() override;

  static bool HasPicture(const SkinContext& skin);

  int ShowModal() override;
  // Ends the window when its time is up (its toolkit timer calls it; tests that step the clock
  // call it).
  void Pump();
  bool IsShowingPicture() const { return showing_; }

  int FilterEvent(wxEvent& event) override;

 private:
  void OnPaint(wxPaintEvent& event);
  void End();

  platform::Clock& clock_;
  PixelRect place_;
  CSkinBitmap picture_;
  wxWindow* canvas_ = nullptr;
  wxBitmap scaled_;  // the picture shrunk to the window
  wxTimer timer_;
  int64_t opened_ = 0;
  bool showing_ = false;
};

#pragma once
// CCreditsStatic: the About box's credits, a picture over which lines of text move upward one
// pixel every 40 ms and start again from the bottom once they have left the top. A line that
// starts with a tab is a heading (blue, 20 pixels high), any other a name (green, 18 pixels).

#include <string>

#include <wx/timer.h>
#include <wx/window.h>

#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class CCreditsStatic : public wxWindow {
 public:
  // The picture is "res\credits.bmp" of the program folder.
  CCreditsStatic(wxWindow* parent, const SkinContext& skin, const wxPoint& pos, const wxSize& size);
  ~CCreditsStatic() override;

  void SetText(const std::string& gbk);
  const std::string& GetText() const { return text_; }
  // Where the text's first line stands now (client pixels).
  int TextTop() const { return textTop_; }
  // One step of the animation.
  void Tick();

 private:
  void OnPaint(wxPaintEvent& event);

  CSkinBitmap background_;
  std::string text_;
  int textTop_;
  wxTimer timer_;
};

#pragma once
// CSkinStatic: a spare owner-drawn label for windows to come: an optional box, a background
// picture and an icon picture that follow its hover and toggled states, then its text
// (optionally underlined). The mouse over it can change its text colour and underline it; a
// click toggles it.

#include <string>

#include <wx/bitmap.h>
#include <wx/window.h>

#include "ui/skin/core/skin_static_look.h"

class CSkinStatic : public wxWindow {
 public:
  enum Picture { kNormal = 0, kHover = 1, kToggled = 2 };

  CSkinStatic(wxWindow* parent, wxWindowID id, const std::string& text, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  void SetText(const std::string& gbk);
  void SetTextColor(COLORREF color);
  void SetUnderline(bool underline, COLORREF color);
  void SetBox(bool box, COLORREF pen);
  void SetBoxFill(COLORREF fill);
  void SetUnderlineOnHover(bool on);
  void SetColorOnHover(bool on);
  void SetBackgroundPicture(Picture which, const wxBitmap& bitmap);
  void SetIconPicture(Picture which, const wxBitmap& bitmap);
  void Redraw();
  const SkinStaticLook& Look() const { return look_; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnMouse(wxMouseEvent& event);
  const wxBitmap* Choose(const wxBitmap (&set)[3]) const;

  std::string text_;
  SkinStaticLook look_;
  wxBitmap backgrounds_[3];
  wxBitmap icons_[3];
};

#pragma once
// CSkinEdit: a one-line edit field in the skin: white (or, disabled, the skin's combo background)
// with the skin's margin picture along its left and top edges, and its own 14-pixel "宋体" font.
// The typing happens in a border-less text field inside it; a password field hides what is typed.

#include <wx/textctrl.h>
#include <wx/window.h>

#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class CSkinEdit : public wxWindow {
 public:
  // style: text field styles (wxTE_PASSWORD, wxTE_READONLY, ...).
  CSkinEdit(wxWindow* parent, wxWindowID id, const SkinContext& skin, const wxString& value = wxString(),
            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

  void ReloadSkin(const SkinContext& skin);
  wxTextCtrl* GetTextCtrl() const { return text_; }
  wxString GetValue() const { return text_->GetValue(); }
  void SetValue(const wxString& value) { text_->SetValue(value); }
  bool Enable(bool enable = true) override;
  bool IsPassword() const { return (style_ & wxTE_PASSWORD) != 0; }

 private:
  void OnPaint(wxPaintEvent& event);
  void LayOut();
  wxColour FieldColour() const;

  SkinContext skin_;
  CSkinBitmap margin_;
  wxTextCtrl* text_ = nullptr;
  long style_;
};

#pragma once
// The base of the main window's views: an owner-drawn window (buffered, never erased) that loads
// its pictures from the current skin and draws them; ReloadSkin loads them again after a skin
// change and repaints. A hook told after each paint lets the frame know when all were drawn.

#include <functional>

#include <wx/window.h>

#include "ui/views/view_context.h"

class SkinView : public wxWindow {
 public:
  SkinView(wxWindow* parent, ViewContext& context);

  // Loads the pictures again from the current skin and repaints the view.
  virtual void ReloadSkin();
  // Called after every paint of the view.
  void SetPaintedHook(std::function<void()> hook) { painted_ = std::move(hook); }

 protected:
  // Loads the view's pictures from context().skin; called by ReloadSkin (and by the derived
  // view's constructor).
  virtual void LoadPictures() = 0;
  virtual void Draw(wxDC& dc) = 0;

  ViewContext& context() const { return context_; }
  const SkinContext& skin() const { return context_.skin; }
  const SkinColorTable& colors() const { return context_.skin.Colors(); }

 private:
  void OnPaint(wxPaintEvent& event);

  ViewContext& context_;
  std::function<void()> painted_;
};

// A skin colour for wx.
wxColour ViewColour(COLORREF colour);

#pragma once
// CSkinToolBar: the spare skinned toolbar, a row of eight picture buttons with their labels under
// them (log-in, home page, share page, service status, forum, course, settings menu, help menu)
// over the skin's toolbar background. A button lights under the pointer, shows its pressed
// picture while pressed and acts when released over it; the last two pop up their menus under
// themselves. What a button or a menu choice does is the ToolBarCommands' business, so the bar
// needs nothing of the views. Nothing in the program makes one yet.

#include <array>

#include <wx/window.h>

#include "ui/views/core/skin_tool_bar_layout.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class ToolBarCommands {
 public:
  virtual ~ToolBarCommands() = default;
  // A click on one of the first six buttons.
  virtual void RunToolBarAction(ToolBarAction action) = 0;
  // A command chosen in one of the two menus, for the button bar to run.
  virtual void RunMenuCommand(int command) = 0;
};

class CSkinToolBar : public wxWindow {
 public:
  CSkinToolBar(wxWindow* parent, const SkinContext& skin, ToolBarCommands& commands);

  // Eight buttons 4 pixels apart, as high as a button and its labels.
  wxSize PreferredSize() const;
  int HoverIndex() const { return hover_; }
  int PressedIndex() const { return pressed_; }
  // What a button shows now (CTriStateBitmap's states).
  int ButtonState(int index) const { return buttons_[static_cast<size_t>(index)].state; }

 private:
  PixelSize ButtonSize() const;
  void OnPaint(wxPaintEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void SetState(int index, int state);
  void Run(int index);

  SkinContext skin_;
  ToolBarCommands& commands_;
  CSkinBitmap background_;
  std::array<CTriStateBitmap, kToolBarButtonCount> buttons_;
  int hover_ = -1;
  int pressed_ = -1;
  int selected_ = -1;
};

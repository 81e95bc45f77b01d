#pragma once
// CMainFrame: the program's one top-level window, without caption or system border, cut to
// rounded corners, laid out in three rows: the top pane (108 rows), the middle and the bottom
// bar (what client bottom - 131 leaves for the middle). It closes on a close request or Alt+F4.

#include <functional>

#include <wx/frame.h>

#include "ui/core/ui_settings.h"
#include "ui/skin/skin_context.h"

class FrameTopPane;
class FrameMiddlePane;
class FrameBottomPane;

class CMainFrame : public wxFrame {
 public:
  // placement: x, y, width and height of the window (the settings' window rectangle).
  CMainFrame(const SkinContext& skin, const WindowRect& placement);

  // Called once, when every pane has been painted for the first time.
  void SetFirstPaintHook(std::function<void()> hook) { firstPaint_ = std::move(hook); }
  FrameTopPane* GetTopPane() const { return top_; }

  static constexpr int kTopPaneHeight = 108;
  static constexpr int kBottomOffset = 131;  // the middle row is client bottom - 131 high
  static constexpr int kSplitterBar = 1;     // the thin bars between the rows
  static constexpr int kCornerRadius = 12;

 private:
  void OnSize(wxSizeEvent& event);
  void LayOut();
  void CutCorners();
  void PanePainted(int pane);

  FrameTopPane* top_ = nullptr;
  FrameMiddlePane* middle_ = nullptr;
  FrameBottomPane* bottom_ = nullptr;
  unsigned paintedPanes_ = 0;
  std::function<void()> firstPaint_;
};

#pragma once
// The panes of the main window's frame as far as they exist yet: the top pane with the title
// strip, caption buttons and the band below them, the empty middle (left column, splitter gap,
// right area in the skin's colours) and the bottom bar. Each paints only from the skin it is
// handed; the views of the main window take their places later.

#include <functional>
#include <string>

#include <wx/window.h>

#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

// Base of the panes: owner-drawn (buffered, no erasing), with a hook told after each paint.
class FramePane : public wxWindow {
 public:
  FramePane(wxWindow* parent, const SkinContext& skin);
  // Called after every paint of the pane (the frame counts first paints).
  void SetPaintedHook(std::function<void()> hook) { painted_ = std::move(hook); }

 protected:
  virtual void Draw(wxDC& dc) = 0;
  const SkinContext& skin() const { return skin_; }

 private:
  void OnPaint(wxPaintEvent& event);

  SkinContext skin_;
  std::function<void()> painted_;
};

// The top pane (108 rows): "frame\" title pieces and band, the sides, the caption buttons on
// their background, the skin button and the status line.
class FrameTopPane : public FramePane {
 public:
  FrameTopPane(wxWindow* parent, const SkinContext& skin);
  void SetStatusText(const std::string& text);

 private:
  void Draw(wxDC& dc) override;

  CSkinBitmap back_, topLeft_, titleText_, topMid_, topRight_, left_, right_;
  CSkinBitmap captionBack_, clothes_;
  wxBitmap clothesMasked_;  // black is transparent
  CTriStateBitmap minimize_, maximize_, close_;
  std::string status_;
};

// The middle of the window until its views exist: the left column, the splitter gap and the
// right area in the skin's colours.
class FrameMiddlePane : public FramePane {
 public:
  FrameMiddlePane(wxWindow* parent, const SkinContext& skin);

 private:
  void Draw(wxDC& dc) override;
  CSkinBitmap leftMargin_, viewBottom_, right_;
};

// The bottom bar: "frame\bottomLeft", "frame\bottom" tiled, "frame\bottomRight".
class FrameBottomPane : public FramePane {
 public:
  FrameBottomPane(wxWindow* parent, const SkinContext& skin);

 private:
  void Draw(wxDC& dc) override;
  CSkinBitmap bottomLeft_, bottom_, bottomRight_;
};

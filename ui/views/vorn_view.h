#pragma once
// CVornView: the top pane of the main window (108 rows): the title strip with the product name,
// the frame's sides, the caption button pictures and the status line. For now it draws these
// from the skin; its search and address rows and the button bar come later.

#include <string>

#include <wx/bitmap.h>

#include "ui/skin/skin_bitmap.h"
#include "ui/views/skin_view.h"

class CVornView : public SkinView {
 public:
  CVornView(wxWindow* parent, ViewContext& context);

  // The status line in the title strip (GBK); repaints only when the text changed.
  void SetStatusText(const std::string& text);
  const std::string& GetStatusText() const { return status_; }

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  // The rectangle the status line is drawn in.
  wxRect StatusRect() const;

  CSkinBitmap back_, topLeft_, titleText_, topMid_, topRight_, left_, right_;
  CSkinBitmap captionBack_, clothes_;
  wxBitmap clothesMasked_;  // black is transparent
  CTriStateBitmap minimize_, maximize_, close_;
  std::string status_;
};

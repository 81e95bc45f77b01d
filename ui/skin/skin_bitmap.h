#pragma once
// CSkinBitmap: one picture of the skin folder, held as a shared, counted bitmap with the size
// recorded at loading; copies draw the same picture, which lives while any copy does.
// CTriStateBitmap: the normal, hover and pressed pictures of a button.

#include <string>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class PictureFailure;

// The size recorded for a loaded picture: a width or height of 0 or less is taken as 20.
wxSize RecordedPictureSize(int width, int height);

class CSkinBitmap {
 public:
  CSkinBitmap() = default;

  // Loads the Windows bitmap file at path (GBK, written with "\" or "/") and records its size,
  // replacing a picture already held. A file that cannot be loaded (missing, unreadable, not a
  // bitmap) is fatal: `failure` tells the user and ends the program.
  void LoadFromFile(std::string path, PictureFailure& failure);

  // The picture; not IsOk() before the first load.
  const wxBitmap& GetBitmap() const { return bitmap_; }
  // Width and height; 0 x 0 before the first load.
  wxSize GetSize() const { return size_; }

 private:
  wxBitmap bitmap_;  // reference-counted by the toolkit: copies share one picture
  wxSize size_{0, 0};
};

struct CTriStateBitmap {
  enum State { kNormal = 0, kHover = 1, kPressed = 2 };

  CSkinBitmap normal;   // "...Out.bmp"
  CSkinBitmap hover;    // "...In.bmp"
  CSkinBitmap pressed;  // "...Press.bmp"
  int state = kNormal;

  // The picture of the current state; any state other than hover or pressed shows normal.
  const CSkinBitmap& GetCurrent() const;
};

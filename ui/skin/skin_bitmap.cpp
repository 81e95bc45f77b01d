/*
 * Loads skin pictures from BMP files and picks the one for a button's state.
 */
#include "ui/skin/skin_bitmap.h"

#include <utility>

#include <wx/image.h>
#include <wx/log.h>

#include "platform/file_system.h"
#include "ui/skin/picture_failure.h"

// A missing dimension becomes 20: 0 by 16 is recorded as 20 by 16.
wxSize RecordedPictureSize(int width, int height) { return {width > 0 ? width : 20, height > 0 ? height : 20}; }

void CSkinBitmap::LoadFromFile(std::string path, PictureFailure& failure) {
  std::string native;
  wxImage image;
  if (platform::NativePath(path, native)) {
    const wxLogNull quiet;  // the failure has its own message
    const wxString file = wxString::FromUTF8(native.data(), native.size());
    if (wxFileExists(file)) image.LoadFile(file, wxBITMAP_TYPE_BMP);
  }
  // A bad path, an absent file and an unreadable picture all end here; Fail never returns, so the
  // lines below have a valid image.
  if (!image.IsOk()) failure.Fail();
  bitmap_ = wxBitmap(image);
  size_ = RecordedPictureSize(image.GetWidth(), image.GetHeight());
}

const CSkinBitmap& CTriStateBitmap::GetCurrent() const {
  switch (state) {
    case kHover:
      return hover;
    case kPressed:
      return pressed;
    default:
      return normal;
  }
}

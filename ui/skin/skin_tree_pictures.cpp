#include "ui/skin/skin_tree_pictures.h"

#include <wx/filefn.h>
#include <wx/image.h>

#include "platform/file_system.h"
#include "ui/core/file_category.h"

namespace {

// A picture of the skin folder with its corner's colour as the transparent one; none when the
// file is missing or unreadable (the tree then draws no picture).
wxImage LoadTransparent(const SkinContext& skin, const std::string& relative) {
  std::string native;
  if (!platform::NativePath(skin.PicturePath(relative), native)) return wxImage();
  const wxString file = wxString::FromUTF8(native);
  wxImage image;
  if (!wxFileExists(file) || !image.LoadFile(file, wxBITMAP_TYPE_BMP)) return wxImage();
  image.SetMaskColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
  return image;
}

wxBitmap Scaled(const wxImage& image, int size) {
  if (!image.IsOk()) return wxBitmap();
  return wxBitmap(image.Scale(size, size, wxIMAGE_QUALITY_NEAREST));
}

}  // namespace

void SkinTreePictures::Reload(const SkinContext& skin) {
  const wxImage folder = LoadTransparent(skin, "menu\\sharePage.bmp");
  const wxImage document = LoadTransparent(skin, "menu\\accountRecord.bmp");
  branch_ = folder.IsOk() ? wxBitmap(folder) : wxBitmap();
  leaf_ = document.IsOk() ? wxBitmap(document) : wxBitmap();
  largeBranch_ = Scaled(folder, 32);
  largeLeaf_ = Scaled(document, 32);
}

const wxBitmap& SkinTreePictures::ForCategory(int32_t category, bool large) const {
  if (category == kFileCategoryFolder) return large ? largeBranch_ : branch_;
  return large ? largeLeaf_ : leaf_;
}

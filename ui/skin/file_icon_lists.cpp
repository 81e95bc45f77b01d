#include "ui/skin/file_icon_lists.h"

#include "ui/skin/skin_bitmap.h"

namespace {

// The pictures of one size in index order, black keyed out (a missing picture ends the program).
void Fill(wxImageList& list, const SkinContext& skin, bool large) {
  list.RemoveAll();
  for (int i = 0; i < kFileIconCount; ++i) {
    CSkinBitmap picture;
    skin.Load(picture, FileIconPictureName(i, large));
    list.Add(picture.GetBitmap(), *wxBLACK);
  }
}

}  // namespace

FileIconLists::FileIconLists(const SkinContext& skin)
    : small_(std::make_unique<wxImageList>(kSmallFileIconSize, kSmallFileIconSize, true, kFileIconCount)),
      large_(std::make_unique<wxImageList>(kLargeFileIconSize, kLargeFileIconSize, true, kFileIconCount)) {
  ReloadSkin(skin);
}

void FileIconLists::ReloadSkin(const SkinContext& skin) {
  Fill(*small_, skin, false);
  Fill(*large_, skin, true);
}

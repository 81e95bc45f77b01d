/*
 * Turns a file category, or a file name by way of GetFileCategory, into an icon index, and an
 * index into a bitmap path relative to the skin folder. Both steps fall back to index 0, so the
 * caller gets a picture name for any number.
 */
#include "ui/core/file_icons.h"

#include "ui/core/file_category.h"

namespace {

// Small and large tables share one order, that of the index: categories 0 to 8, then the folder at
// kFolderIcon.
constexpr const char* kSmall[kFileIconCount] = {
    "fileIcon\\smallFile.bmp",    "fileIcon\\smallPicture.bmp", "fileIcon\\smallMusic.bmp",
    "fileIcon\\smallFilm.bmp",    "fileIcon\\smallArchive.bmp", "fileIcon\\smallDocument.bmp",
    "fileIcon\\smallProgram.bmp", "fileIcon\\smallSource.bmp",  "fileIcon\\smallWebPage.bmp",
    "fileIcon\\smallFolder.bmp",
};
constexpr const char* kLarge[kFileIconCount] = {
    "fileIcon\\largeFile.bmp",    "fileIcon\\largePicture.bmp", "fileIcon\\largeMusic.bmp",
    "fileIcon\\largeFilm.bmp",    "fileIcon\\largeArchive.bmp", "fileIcon\\largeDocument.bmp",
    "fileIcon\\largeProgram.bmp", "fileIcon\\largeSource.bmp",  "fileIcon\\largeWebPage.bmp",
    "fileIcon\\largeFolder.bmp",
};
constexpr int kFolderIcon = 9;

}  // namespace

int FileIconIndex(int32_t category) {
  // Folders are tested first because their category, 128, would fail the range check below and get
  // icon 0.
  if (category == kFileCategoryFolder) return kFolderIcon;
  return category >= 0 && category < kFolderIcon ? static_cast<int>(category) : 0;
}

int FileIconIndexForName(const std::string& name) { return FileIconIndex(GetFileCategory(name)); }

const char* FileIconPictureName(int index, bool large) {
  if (index < 0 || index >= kFileIconCount) index = 0;
  return large ? kLarge[index] : kSmall[index];
}

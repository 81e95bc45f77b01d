#pragma once
// The file lists' icons: one picture per file category (0 other files ... 8 web pages, as
// GetFileCategory tells them) and one for folders, small (16 x 16) and large (32 x 32), in the
// skin folder's "fileIcon\"; their black pixels are transparent. A list holds them in one image
// list per size, at the index FileIconIndex gives.

#include <cstdint>
#include <string>

inline constexpr int kFileIconCount = 10;  // the nine categories and folders
inline constexpr int kSmallFileIconSize = 16;
inline constexpr int kLargeFileIconSize = 32;

// The place of a category's icon in the image lists: the category itself for 0 to 8, 9 for a
// folder; any other number is an other file's (0).
int FileIconIndex(int32_t category);
// The icon of a file name (a name without "." is a folder's).
int FileIconIndexForName(const std::string& name);
// The picture of the icon at that index, relative to the skin folder ("fileIcon\smallMusic.bmp");
// an index out of range names the other files' icon.
const char* FileIconPictureName(int index, bool large);

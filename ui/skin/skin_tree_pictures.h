#pragma once
// The pictures a skinned tree gives the nodes for which the page names none: the skin's folder
// picture for a branch, its document picture for a leaf. Files are shown by their type through
// ForCategory: the place where the skin's pictures per file type ("small and large, by category
// and for folders") come in; until the skins draw them, every file takes the document picture and
// every folder the folder picture. Each picture's background (the colour of its corner) is
// transparent, so it sits on any tree colour.

#include <cstdint>

#include <wx/bitmap.h>

#include "ui/skin/skin_context.h"

class SkinTreePictures {
 public:
  explicit SkinTreePictures(const SkinContext& skin) { Reload(skin); }
  // Takes the pictures of the current skin.
  void Reload(const SkinContext& skin);

  const wxBitmap& Branch() const { return branch_; }
  const wxBitmap& Leaf() const { return leaf_; }
  // The picture of a file of the category (GetFileCategory; kFileCategoryFolder for a folder),
  // small (16 x 16) or large (32 x 32).
  const wxBitmap& ForCategory(int32_t category, bool large = false) const;

 private:
  wxBitmap branch_;
  wxBitmap leaf_;
  wxBitmap largeBranch_;
  wxBitmap largeLeaf_;
};

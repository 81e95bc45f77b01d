#pragma once
// FileIconLists: the file lists' icons of a skin as the two image lists a list control draws its
// rows' pictures from (small for the report, list and small-icon views, large for the icon
// view). A row's picture is FileIconIndex of its category, or FileIconIndexForName of its name
// (ui/core/file_icons.h). The lists live as long as this object; ReloadSkin fills them anew.

#include <memory>

#include <wx/imaglist.h>

#include "ui/core/file_icons.h"
#include "ui/skin/skin_context.h"

class FileIconLists {
 public:
  explicit FileIconLists(const SkinContext& skin);

  wxImageList* Small() const { return small_.get(); }
  wxImageList* Large() const { return large_.get(); }
  // The pictures of that skin, at the same indexes.
  void ReloadSkin(const SkinContext& skin);

 private:
  std::unique_ptr<wxImageList> small_;
  std::unique_ptr<wxImageList> large_;
};

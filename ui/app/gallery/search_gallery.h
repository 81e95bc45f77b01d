#pragma once
// The gallery's makers for the search windows: a result page with rows of stand-in files, the
// advanced search dialog and the site chooser over the folders of one file's sources.

#include "ui/app/gallery/gallery_windows.h"

wxTopLevelWindow* MakeSearchResultsWindow(const GalleryContext& c);
wxTopLevelWindow* MakeAdvancedSearchDialog(const GalleryContext& c);
wxTopLevelWindow* MakeSiteChooserDialog(const GalleryContext& c);

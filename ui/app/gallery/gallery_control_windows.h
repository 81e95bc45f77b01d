#pragma once
// The gallery's windows of the skinned controls: the lists (report and icon views with their
// header and bars), the trees, the splitter with three panes, the tab row, the left strip and the caption
// buttons, each over stand-in rows and pages.

#include "ui/app/gallery/gallery_windows.h"

wxTopLevelWindow* MakeListReportWindow(const GalleryContext& c);
wxTopLevelWindow* MakeListIconsWindow(const GalleryContext& c);
wxTopLevelWindow* MakeFileIconsWindow(const GalleryContext& c);
wxTopLevelWindow* MakeTreeWindow(const GalleryContext& c);
wxTopLevelWindow* MakeSplitterWindow(const GalleryContext& c);
wxTopLevelWindow* MakeTabRowWindow(const GalleryContext& c);
wxTopLevelWindow* MakeLeftStripWindow(const GalleryContext& c);
wxTopLevelWindow* MakeCaptionButtonsWindow(const GalleryContext& c);

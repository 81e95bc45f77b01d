#pragma once
// The gallery's makers for the files pages: the share page over a stand-in share root and
// share, the add-share and change-share dialogs, and the history page over stand-in downloads.

#include "ui/app/gallery/gallery_windows.h"

wxTopLevelWindow* MakeSharePageWindow(const GalleryContext& c);
wxTopLevelWindow* MakeAddShareDialog(const GalleryContext& c);
wxTopLevelWindow* MakeChangeShareDialog(const GalleryContext& c);
wxTopLevelWindow* MakeHistoryPageWindow(const GalleryContext& c);

#pragma once
// The gallery's makers for the files pages: the share page over a stand-in share root and
// share, the add-share and change-share dialogs, and the history page over stand-in downloads.

#include "ui/app/gallery/gallery_windows.h"

wxTopLevelWindow* MakeSharePageWindow(const GalleryContext& c);
wxTopLevelWindow* MakeAddShareDialog(const GalleryContext& c);
wxTopLevelWindow* MakeChangeShareDialog(const GalleryContext& c);
wxTopLevelWindow* MakeHistoryPageWindow(const GalleryContext& c);
// The download-properties dialog of a file with several sources (one hidden) and a search's
// status line, and the make-seed dialog with a description begun.
wxTopLevelWindow* MakeDownloadPropertiesDialog(const GalleryContext& c);
wxTopLevelWindow* MakeMakeSeedDialog(const GalleryContext& c);

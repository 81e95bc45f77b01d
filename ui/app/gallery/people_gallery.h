#pragma once
// The gallery's makers for the people part's account windows: the log-in, registration,
// personal-information and wealth dialogs, the personal page in a frame as wide as the left pane,
// and the administrators' content-check console, each over the gallery's dialog context with a
// stand-in own status.

#include "ui/app/gallery/gallery_windows.h"

wxTopLevelWindow* MakeLoginDialog(const GalleryContext& c);
wxTopLevelWindow* MakeRegisterDialog(const GalleryContext& c);
wxTopLevelWindow* MakePersonalInfoDialog(const GalleryContext& c);
wxTopLevelWindow* MakeWealthDialog(const GalleryContext& c);
wxTopLevelWindow* MakePersonalPageWindow(const GalleryContext& c);
wxTopLevelWindow* MakeContentCheckConsole(const GalleryContext& c);

#pragma once
// The gallery's makers for the skinned controls: a dialog with its caption bar, the message box
// in its three button sets, the notification pop-up at full height, a menu with an open
// submenu, a row of buttons in their looks, the combo box open with the edits, and the links.

#include "ui/app/gallery/gallery_windows.h"

wxTopLevelWindow* MakeSkinDialog(const GalleryContext& c);
wxTopLevelWindow* MakeMessageBoxOk(const GalleryContext& c);
wxTopLevelWindow* MakeMessageBoxOkCancel(const GalleryContext& c);
wxTopLevelWindow* MakeMessageBoxYesNo(const GalleryContext& c);
wxTopLevelWindow* MakeMessageBoxLong(const GalleryContext& c);
wxTopLevelWindow* MakeNotifyPopup(const GalleryContext& c);
wxTopLevelWindow* MakePopupMenu(const GalleryContext& c);
wxTopLevelWindow* MakeButtonLooks(const GalleryContext& c);
wxTopLevelWindow* MakeComboOpen(const GalleryContext& c);
wxTopLevelWindow* MakeLinkLabels(const GalleryContext& c);

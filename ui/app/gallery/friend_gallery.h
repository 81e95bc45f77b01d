#pragma once
// The gallery's makers for the friend dialogs: add a friend, add and rename a group, a message to
// many users and the pop-up of a "someone added you" notice, over the application's services.

#include "ui/app/gallery/gallery_windows.h"

wxTopLevelWindow* MakeAddFriendDialog(const GalleryContext& c);
wxTopLevelWindow* MakeAddGroupDialog(const GalleryContext& c);
wxTopLevelWindow* MakeRenameGroupDialog(const GalleryContext& c);
wxTopLevelWindow* MakeMassMessageDialog(const GalleryContext& c);
wxTopLevelWindow* MakePeerInfoPopup(const GalleryContext& c);
// The my-network page with groups and friends online and offline, and with a friend's menu open.
wxTopLevelWindow* MakeMyNetworkPage(const GalleryContext& c);
wxTopLevelWindow* MakeMyNetworkMenu(const GalleryContext& c);

#pragma once
// The gallery's makers for the people windows: the chat window in its four layouts (both panes
// or the input pane alone, each with the stored log hidden or shown) with a conversation and a
// stored log, and the find-users dialog with users found.

#include "ui/app/gallery/gallery_windows.h"

wxTopLevelWindow* MakeChatTwoPanes(const GalleryContext& c);
wxTopLevelWindow* MakeChatInputOnly(const GalleryContext& c);
wxTopLevelWindow* MakeChatTwoPanesLog(const GalleryContext& c);
wxTopLevelWindow* MakeChatInputOnlyLog(const GalleryContext& c);
wxTopLevelWindow* MakeFindUsersDialog(const GalleryContext& c);

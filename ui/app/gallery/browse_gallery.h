#pragma once
// The gallery's makers for a peer's folders and the uploads: the main window with a directory
// page of a stand-in peer in each of the four view modes, with the service status page over
// stand-in peers served and queued, and the deny-peer dialog.

#include "ui/app/gallery/gallery_windows.h"

wxTopLevelWindow* MakeBrowseDetails(const GalleryContext& c);
wxTopLevelWindow* MakeBrowseLargeIcons(const GalleryContext& c);
wxTopLevelWindow* MakeBrowseSmallIcons(const GalleryContext& c);
wxTopLevelWindow* MakeBrowseList(const GalleryContext& c);
// The folder page when the peer answers that he is too busy to list the folder now.
wxTopLevelWindow* MakeBrowseBusy(const GalleryContext& c);
wxTopLevelWindow* MakeUploadList(const GalleryContext& c);
wxTopLevelWindow* MakeDenyPeerDialog(const GalleryContext& c);

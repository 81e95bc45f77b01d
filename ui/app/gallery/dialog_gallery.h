#pragma once
// The gallery's makers for the main window's small dialogs: the service and system settings, the
// limit-speed dialog, the About box, the avatar choice, the bug report and the skinned toolbar,
// each over the application's services with a stand-in main window; and the log-in notice with
// its page in the program's browser.

#include "ui/app/gallery/gallery_windows.h"

struct ViewContext;

// The context the gallery's dialogs are made over (the services, a stand-in main window).
ViewContext& GalleryDialogContext(const GalleryContext& c);

wxTopLevelWindow* MakeServiceSettingsDialog(const GalleryContext& c);
wxTopLevelWindow* MakeSystemSettingsDialog(const GalleryContext& c);
wxTopLevelWindow* MakeLimitSpeedDialog(const GalleryContext& c);
wxTopLevelWindow* MakeAboutDialog(const GalleryContext& c);
wxTopLevelWindow* MakeAvatarChoiceDialog(const GalleryContext& c);
wxTopLevelWindow* MakeBugReportDialog(const GalleryContext& c);
wxTopLevelWindow* MakeSkinToolBarWindow(const GalleryContext& c);
wxTopLevelWindow* MakeLoginNotice(const GalleryContext& c);

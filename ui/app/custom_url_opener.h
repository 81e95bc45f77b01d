#pragma once
// What the main window does with a "vorn://" link (ParseCustomUrl): a peer's page opens in the
// right view with the download pane shown, a file named by its MD5 without a name is saved where
// the user picks (the save folder remembered), and FTP and HTTP addresses go to the download
// view's download dialog with the save folder chosen last.

#include <string>

#include "ui/core/vorn_app_state.h"
#include "ui/views/main_frame_host.h"

void OpenCustomUrlIn(MainFrameHost& frame, VornAppState& state, const std::string& link);

#pragma once
// What the main window does with a "vorn://" link (ParseCustomUrl): a peer's page opens in the
// right pane with the download pane shown, a file named by its MD5 opens the download-properties
// dialog of the page dialogs (a save dialog when it has no name, the save folder remembered),
// and FTP and HTTP addresses and a peer's file link go to the download pane with the save folder
// chosen last.

#include <string>

#include "ui/views/view_context.h"

void OpenCustomUrlIn(ViewContext& context, const std::string& link);

#pragma once
// What the top pane and its button bar hand to the desktop's opener (the web search, the
// registration and new-version pages, the contact address, files of the program folder), and
// what happens when the opener does not open them: a web address opens in a page of the
// program's own browser, anything else is told in the program's message box, which names it. A
// file that is not there is told without asking the opener. The fallback comes on the UI thread,
// and not at all once the window that asked is gone.

#include <string>

#include <wx/window.h>

#include "ui/views/view_context.h"

// A well-formed web or mail address (others are refused, and nothing is started).
void OpenOutsideAddress(wxWindow& from, ViewContext& context, const std::string& address);
// A file (GBK path).
void OpenFileOutside(wxWindow& from, ViewContext& context, const std::string& path);

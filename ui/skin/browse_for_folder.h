#pragma once
// The folder picker: a modal folder dialog with a prompt, starting at the given folder.

#include <string>

class wxWindow;

// Shows the picker with the prompt (GBK). When the user chooses a folder it replaces `folder`
// (GBK) and the result is true; on cancel, or a folder whose name GBK cannot hold, `folder`
// stays as it was and the result is false.
bool BrowseForFolder(wxWindow* parent, const std::string& prompt, std::string& folder);

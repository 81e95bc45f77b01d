#pragma once
// The files part's pane of a peer-folder page of the tab strip: the directory pane (CDirListPane)
// over the context of the page that hosts it. The owner of the program's windows makes the
// folder pages through it.

#include <string>

#include "ui/views/file_pages.h"

// The pane as a child of page, a page that hosts a folder (DirPageHost); any other page is a
// programming error: logged, and null.
DirListPane* MakeDirListPane(wxWindow* page, const std::string& address);

/*
 * Builds the folder pane for a tab page, finding the page's folder context by a run-time cast so
 * that callers pass only a plain window.
 */
#include "ui/files/browse_pages.h"

#include <cassert>

#include <wx/window.h>

#include "common/log.h"
#include "ui/files/dir_list_ctrl.h"

DirListPane* MakeDirListPane(wxWindow* page, const std::string& address) {
  auto* host = dynamic_cast<DirPageHost*>(page);
  if (!host) {
    LogErrorFormat("Vorn: a folder pane asked for on a page that hosts no folder (%s)\n", address.c_str());
    assert(!"a folder pane needs a page that hosts a folder");
    return nullptr;
  }
  return new CDirListPane(page, *host, address);
}

#include "ui/files/browse_pages.h"

#include <wx/window.h>

#include "ui/files/dir_list_ctrl.h"

DirListPane* BrowsePages::MakeDirList(wxWindow* page, const std::string& address) {
  auto* host = dynamic_cast<DirPageHost*>(page);
  if (!host) return next_.MakeDirList(page, address);
  return new CDirListPane(page, *host, address);
}

/*
 * Hands addresses and files to the desktop's opener, each with its own fallback. Both public
 * functions end in OpenOr, which holds the part that may run after they have returned; its
 * callback therefore owns copies of the strings. Text that is neither a web nor a mail address
 * matches no branch and is dropped silently.
 */
#include "ui/views/outside_links.h"

#include <wx/weakref.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/file_system.h"
#include "ui/core/web_helpers.h"
#include "ui/views/pane_links.h"

namespace {

// Opens `opened` outside; when that fails and `from` is still there, `instead` runs.
void OpenOr(wxWindow& from, ViewContext& context, const std::string& opened,
            std::function<void(ViewContext&)> instead) {
  wxWeakRef<wxWindow> window(&from);
  ViewContext* shared = &context;
  // The window is tested before the context is touched: shared is a plain pointer, so the context
  // must live at least as long as the window.
  context.opener.Open(opened, [window, shared, opened, instead = std::move(instead)] {
    if (!window) return;
    LogDebug("Vorn: the desktop's opener did not open %s\n", opened.c_str());
    instead(*shared);
  });
}

void Tell(ViewContext& context, const std::string& text) { context.boxes.ShowPlainBox(GBK("提示"), text); }

}  // namespace

void OpenOutsideAddress(wxWindow& from, ViewContext& context, const std::string& address) {
  if (IsWebAddress(address)) {
    OpenOr(from, context, address, [address](ViewContext& c) {
      LogDebug("Vorn: %s opens in the program's browser\n", address.c_str());
      c.panes.OpenWebPage(address);
    });
  } else if (IsContactAddress(address)) {
    // Drops seven characters, the length of "mailto:", so that the box shows the bare address.
    const std::string mail = address.substr(7);
    OpenOr(from, context, address,
           [mail](ViewContext& c) { Tell(c, GBK("没有可以写邮件的程序。请用您的邮件程序写信到 ") + mail); });
  }
}

void OpenFileOutside(wxWindow& from, ViewContext& context, const std::string& path) {
  std::string native;
  if (!platform::NativePath(path, native)) return;
  if (!platform::FileExists(path)) {
    Tell(context, GBK("找不到文件 ") + path);
    return;
  }
  OpenOr(from, context, native, [path](ViewContext& c) { Tell(c, GBK("没有可以打开这个文件的程序：") + path); });
}

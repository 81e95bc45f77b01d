#pragma once
// The desktop's side of the program's tray icon: the StatusNotifier protocol (through Debian's
// libayatana-appindicator3) where the session has a host for it, the toolkit's tray icon
// (XEmbed) where the display has a tray, and nothing where there is neither (a bare virtual
// display). Each shows what TrayAnimator decides and tells the frame what the user did.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/tray_animation.h"

class TrayIconHost : public TraySink {
 public:
  struct MenuCommand {
    int id;
    std::string text;  // GBK
  };
  struct Actions {
    std::function<void()> doubleClick;    // the toolkit's tray: a double click on the icon
    std::function<void()> contextMenu;    // the toolkit's tray: the right button; the frame opens its menu
    std::function<void(int id)> command;  // a StatusNotifier host's menu: an item was chosen
  };

  // iconFolder: the folder of the icon files (UTF-8, "res" of the program folder); menu: the
  // commands a StatusNotifier host shows in its own menu.
  static std::unique_ptr<TrayIconHost> Create(const std::string& iconFolder, std::vector<MenuCommand> menu,
                                              Actions actions);

  // The kind in use: "status-notifier", "toolkit" or "none".
  virtual const char* Kind() const = 0;
};

// The icon file's name in the icon folder, without ".png" ("vorn", "vornLogin", "message",
// "friend", "blank").
const char* TrayIconName(TrayIcon icon);

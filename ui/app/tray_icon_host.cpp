/*
 * Create asks the session bus for a StatusNotifier host, then the toolkit for a system tray, and
 * returns the first kind that fits, or one that does nothing. Callers then use ShowTray and
 * RemoveTray without knowing which they got. User actions come back through the Actions callbacks:
 * the StatusNotifier kind reports chosen menu commands, the toolkit kind reports clicks and leaves
 * the menu to its owner. Texts arrive in GBK and are turned into UTF-8 here.
 */
#include "ui/app/tray_icon_host.h"

#include <utility>

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/taskbar.h>

#include "platform/text_encoding.h"
#include "ui/app/desktop_session.h"

namespace {

std::string ToUtf8(const std::string& gbk) {
  std::string utf8;
  // A text that does not convert becomes empty, so a partly filled result is never shown.
  return platform::GbkToUtf8(gbk, utf8) ? utf8 : std::string();
}

// Whether the session bus is there without starting one (GLib would launch a bus for a display
// that has none) and a StatusNotifier host has registered with the session's watcher.
bool StatusNotifierHostPresent() {
  if (!SessionBusReachable()) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  // This blocks the caller for at most 1000 ms, and the flag keeps the bus from launching a
  // watcher just to answer.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &error);
  // The session connection is shared within the process; this gives back only the reference taken
  // above.
  g_object_unref(bus);
  if (!reply) {
    g_clear_error(&error);
    return false;
  }
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  // The property's value comes wrapped in a variant, and its type is checked first because
  // g_variant_get_boolean accepts nothing but a boolean. An answer of another type counts as no
  // host.
  const bool registered = value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
  if (value) g_variant_unref(value);
  g_variant_unref(reply);
  return registered;
}

// The StatusNotifier item: the host draws the icon and shows the item's menu.
class StatusNotifierTray : public TrayIconHost {
 public:
  StatusNotifierTray(const std::string& iconFolder, std::vector<MenuCommand> menu, Actions actions)
      : actions_(std::move(actions)) {
    indicator_ = app_indicator_new("vorn", TrayIconName(TrayIcon::Online), APP_INDICATOR_CATEGORY_COMMUNICATIONS);
    app_indicator_set_icon_theme_path(indicator_, iconFolder.c_str());
    menu_ = gtk_menu_new();
    // A new widget has a floating reference; sinking it makes this object an owner, so menu_ stays
    // valid until the destructor gives it back.
    g_object_ref_sink(menu_);
    for (const MenuCommand& command : menu) {
      GtkWidget* item = gtk_menu_item_new_with_label(ToUtf8(command.text).c_str());
      // The id travels in the pointer value itself, so there is nothing to free; OnItem reads it
      // back the same way.
      g_object_set_data(G_OBJECT(item), "vorn-command", GINT_TO_POINTER(command.id));
      g_signal_connect(item, "activate", G_CALLBACK(&StatusNotifierTray::OnItem), this);
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    }
    // GTK widgets start hidden, so without this the items would be missing from the menu.
    gtk_widget_show_all(menu_);
    app_indicator_set_menu(indicator_, GTK_MENU(menu_));
  }
  ~StatusNotifierTray() override {
    RemoveTray();
    g_object_unref(indicator_);
    // Destroying the menu takes its items with it, and their "activate" handlers, which hold a
    // plain pointer to this object.
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
  }

  const char* Kind() const override { return "status-notifier"; }

  void ShowTray(const TrayLook& look) override {
    const std::string tip = ToUtf8(look.tip);
    app_indicator_set_icon_full(indicator_, TrayIconName(look.icon), tip.c_str());
    app_indicator_set_title(indicator_, tip.c_str());
    // A new indicator is passive, so the icon first appears here, after its picture and title are
    // set.
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  }
  void RemoveTray() override { app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE); }

 private:
  static void OnItem(GtkMenuItem* item, gpointer self) {
    auto* tray = static_cast<StatusNotifierTray*>(self);
    const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "vorn-command"));
    // Each callback may be left empty, and calling an empty std::function throws.
    if (tray->actions_.command) tray->actions_.command(id);
  }

  Actions actions_;
  AppIndicator* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;
};

// The toolkit's tray icon, on a display with a system tray.
class ToolkitTray : public TrayIconHost {
 public:
  ToolkitTray(const std::string& iconFolder, Actions actions) : folder_(iconFolder), actions_(std::move(actions)) {
    icon_.Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) {
      if (actions_.doubleClick) actions_.doubleClick();
    });
    icon_.Bind(wxEVT_TASKBAR_RIGHT_DOWN, [this](wxTaskBarIconEvent&) {
      if (actions_.contextMenu) actions_.contextMenu();
    });
  }
  ~ToolkitTray() override { RemoveTray(); }

  const char* Kind() const override { return "toolkit"; }

  void ShowTray(const TrayLook& look) override {
    // The name has no ending of its own: for TrayIcon::Message the path is the folder plus
    // "/message.png".
    const wxString path = wxString::FromUTF8(folder_ + "/" + TrayIconName(look.icon) + ".png");
    wxIcon picture;
    if (wxFileExists(path)) picture.LoadFile(path, wxBITMAP_TYPE_PNG);
    icon_.SetIcon(wxBitmapBundle(picture), wxString::FromUTF8(ToUtf8(look.tip)));
  }
  void RemoveTray() override {
    // The destructor comes here too, perhaps with no icon shown or one already removed.
    if (icon_.IsIconInstalled()) icon_.RemoveIcon();
  }

 private:
  std::string folder_;
  Actions actions_;
  wxTaskBarIcon icon_;
};

// No tray on this desktop.
class NoTray : public TrayIconHost {
 public:
  const char* Kind() const override { return "none"; }
  void ShowTray(const TrayLook&) override {}
  void RemoveTray() override {}
};

}  // namespace

const char* TrayIconName(TrayIcon icon) {
  switch (icon) {
    case TrayIcon::Online:
      return "vorn";
    case TrayIcon::LoggingIn:
      return "vornLogin";
    case TrayIcon::Message:
      return "message";
    case TrayIcon::Friend:
      return "friend";
    case TrayIcon::Empty:
      break;
  }
  // Empty ends here, as would a value outside the enumeration, so the result is never null.
  return "blank";
}

std::unique_ptr<TrayIconHost> TrayIconHost::Create(const std::string& iconFolder, std::vector<MenuCommand> menu,
                                                   Actions actions) {
  if (StatusNotifierHostPresent())
    return std::make_unique<StatusNotifierTray>(iconFolder, std::move(menu), std::move(actions));
  // The toolkit's tray gets no menu: a right click calls contextMenu instead.
  if (wxTaskBarIcon::IsAvailable()) return std::make_unique<ToolkitTray>(iconFolder, std::move(actions));
  return std::make_unique<NoTray>();
}

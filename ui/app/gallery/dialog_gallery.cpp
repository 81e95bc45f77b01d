#include "ui/app/gallery/dialog_gallery.h"

#include <memory>
#include <string>

#include <wx/frame.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/app/app_services.h"
#include "ui/app/program_windows.h"
#include "ui/core/browser_rules.h"
#include "ui/skin/notify_popup_wnd.h"
#include "ui/skin/wx_colour.h"
#include "ui/views/about_dlg.h"
#include "ui/views/bug_report_dlg.h"
#include "ui/views/face_choice_dlg.h"
#include "ui/views/html_ctrl.h"
#include "ui/views/limit_speed_dlg.h"
#include "ui/views/no_main_frame.h"
#include "ui/views/service_settings_dlg.h"
#include "ui/views/skin_tool_bar.h"
#include "ui/views/system_settings_dlg.h"
#include "ui/views/view_dialogs.h"

namespace {

// What the dialogs are handed; one gallery run shows one skin over one set of services.
struct DialogHost {
  // Members are made in the order they are declared, whatever the order of this list. The frame
  // and the dialogs must therefore stand before the context, which is built from them.
  explicit DialogHost(const GalleryContext& c)
      : console(c.windows.Makers().console),
        dialogs(context, console),
        context(c.services.MakeViewContext(frame, frame, dialogs, c.windows.Makers())) {}
  NoMainFrame frame;
  ContentCheckConsole& console;  // the program's (the About box is shown, the console never run)
  ViewDialogs dialogs;           // refers to the context, which is made after it
  ViewContext context;
};

// Only the first call's gallery context is used; later calls get the same host whatever they pass.
DialogHost& Host(const GalleryContext& c) {
  static std::unique_ptr<DialogHost> host;
  if (!host) host = std::make_unique<DialogHost>(c);
  return *host;
}

ViewContext& Context(const GalleryContext& c) { return Host(c).context; }

}  // namespace

// Other makers use this very object too, so a setting changed through it is seen by all of them.
ViewContext& GalleryDialogContext(const GalleryContext& c) { return Context(c); }

namespace {

// Stands in for the receiver of toolbar clicks and does nothing with them.
class NoCommands : public ToolBarCommands {
 public:
  void RunToolBarAction(ToolBarAction) override {}
  void RunMenuCommand(int) override {}
};

}  // namespace

wxTopLevelWindow* MakeServiceSettingsDialog(const GalleryContext& c) {
  ViewContext& context = Context(c);
  context.app.config.pubRoot = GBK("/home/vorn/我的共享");
  return new CServiceSettingsDlg(nullptr, context);
}

wxTopLevelWindow* MakeSystemSettingsDialog(const GalleryContext& c) {
  return new CSystemSettingsDlg(nullptr, Context(c));
}

wxTopLevelWindow* MakeLimitSpeedDialog(const GalleryContext& c) {
  // The dialog is opened for two users, and the limit is filled in as if it had been typed.
  auto* dialog = new CLimitSpeedDlg(nullptr, Context(c), {UserId{10002}, UserId{10005}});
  dialog->LimitField()->SetValue("100");
  return dialog;
}

wxTopLevelWindow* MakeAboutDialog(const GalleryContext& c) {
  return new CAboutDlg(nullptr, Context(c), Host(c).console);
}

wxTopLevelWindow* MakeAvatarChoiceDialog(const GalleryContext& c) { return new CFaceChoiceDlg(nullptr, Context(c)); }

wxTopLevelWindow* MakeBugReportDialog(const GalleryContext& c) { return new CBugReportDlg(nullptr, Context(c)); }

wxTopLevelWindow* MakeSkinToolBarWindow(const GalleryContext& c) {
  // Static, so it outlives every toolbar made here.
  static NoCommands commands;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "vorn-gallery", wxPoint(40, 40), wxDefaultSize, wxBORDER_NONE);
  frame->SetBackgroundColour(ToWxColour(c.skin.Colors()[kBkColor]));
  auto* bar = new CSkinToolBar(frame, c.skin, commands);
  constexpr int kMargin = 8;
  bar->Move(kMargin, kMargin);
  // The frame is fitted to the bar with 8 pixels on each side: a bar of 300 x 40 would give a
  // client area of 316 x 56.
  frame->SetClientSize(bar->GetSize().x + 2 * kMargin, bar->GetSize().y + 2 * kMargin);
  return frame;
}

wxTopLevelWindow* MakeLoginNotice(const GalleryContext& c) {
  // A clock the gallery moves: the pop-up is shown where it stands once it has risen.
  auto now = std::make_shared<int64_t>(0);
  // Unlike the advert pop-up, this one is given a maker for a browser panel, because it shows a
  // page.
  NotifyPopupEnv env{c.skin, c.settings.options, nullptr, [now] { return *now; }, BrowserPagePanel(Context(c)),
                     nullptr};
  // The page is a file in the program folder, so its path is turned into a file address first.
  auto* popup = CNotifyPopupWnd::WithPage(env, FileAddress(platform::JoinPath(c.programDir, kFlashLocalPage)));
  popup->SetPopupTitle(GBK("登录消息(右键关闭)"));
  // Start sees the time 0 and Pump the time after the rise, so the clock must be moved between
  // them.
  popup->Start();
  *now = PopupSlide::kFirstRiseMs + 4 * PopupSlide::kStepMs;
  popup->Pump();
  return popup;
}

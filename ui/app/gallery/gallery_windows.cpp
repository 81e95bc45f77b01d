#include "ui/app/gallery/gallery_windows.h"

#include <functional>
#include <memory>
#include <vector>

#include "common/gbk_text.h"
#include "ui/app/gallery/gallery_control_windows.h"
#include "ui/app/gallery/control_gallery.h"
#include "ui/app/app_services.h"
#include "ui/app/gallery/dialog_gallery.h"
#include "ui/app/gallery/people_gallery.h"
#include "ui/app/flash_dlg.h"
#include "ui/app/main_frame.h"
#include "ui/core/bottom_bar_model.h"
#include "ui/core/menu_bar_model.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/views/bottom_view.h"
#include "ui/views/menu_bar_dlg.h"
#include "ui/views/vorn_view.h"
#include "ui/views/right_view.h"

namespace {

// The main window as start-up leaves it (the download pane hidden), with the left pane open or
// closed.
CMainFrame* MainFrame(const GalleryContext& c, bool leftShown) {
  auto* frame = new CMainFrame(c.services);
  frame->SetStatusText(GBK("您正在登录到Vorn系统中，请稍候..."));
  frame->ShowDownloadPane(false);
  frame->ShowLeftPane(leftShown);
  return frame;
}
wxTopLevelWindow* MakeMainFrame(const GalleryContext& c) { return MainFrame(c, true); }
wxTopLevelWindow* MakeMainFrameLeftClosed(const GalleryContext& c) { return MainFrame(c, false); }

// Presses a button of the main window once it is on the screen, and points at the items of its
// menu's levels in turn (a submenu item opens its submenu).
void PressAfterPaint(CColorButton* button, std::function<SkinPopupMenu*()> menu, std::vector<int> items) {
  auto pending = std::make_shared<bool>(true);
  button->Bind(wxEVT_PAINT, [button, menu, items, pending](wxPaintEvent& event) {
    event.Skip();
    if (!*pending) return;
    *pending = false;
    button->CallAfter([button, menu, items] {
      button->Click();
      SkinPopupMenu* open = menu();
      for (size_t level = 0; open && level < items.size(); ++level) open->HoverItem(level, items[level]);
    });
  });
}

// The main window with the settings button's menu open and its skin submenu shown.
wxTopLevelWindow* MakeMainFrameMenu(const GalleryContext& c) {
  CMainFrame* frame = MainFrame(c, true);
  CColorButton* button = frame->GetVornView()->GetMenuBar()->GetButton(kBarSettings);
  PressAfterPaint(button, [button] { return button->OpenMenu(); }, {2, 0});
  return frame;
}

// The main window with the bottom bar's start menu open.
wxTopLevelWindow* MakeMainFrameStartMenu(const GalleryContext& c) {
  CMainFrame* frame = MainFrame(c, true);
  CBottomView* bottom = frame->GetBottomView();
  PressAfterPaint(bottom->GetButton(kBottomStart), [bottom] { return bottom->OpenStartMenu(); }, {2});
  return frame;
}

// The start picture on this screen, shown without its modal run.
wxTopLevelWindow* MakeStartPicture(const GalleryContext& c) {
  const DesktopSize desktop = c.services.Desktop();
  return new CFlashDlg(c.skin, c.services.Clock(), desktop.width, desktop.height);
}

// The right pane with three tabs: a peer's folder, search results and, shown, a web page.
wxTopLevelWindow* MakeRightPaneTabs(const GalleryContext& c) {
  CMainFrame* frame = MainFrame(c, true);
  CRightView* right = frame->GetRightView();
  right->OpenAddress("vorn://12345/music");
  right->StartSearch(GBK("电影"));
  right->OpenWebPage(c.programDir + "flash\\vorn_local_home.html");
  return frame;
}

}  // namespace

const std::vector<GalleryWindow>& GalleryWindows() {
  static const std::vector<GalleryWindow> windows = {
      {"main_frame", MakeMainFrame},
      {"main_frame_left_closed", MakeMainFrameLeftClosed},
      {"main_frame_menu", MakeMainFrameMenu},
      {"main_frame_start_menu", MakeMainFrameStartMenu},
      {"right_pane_tabs", MakeRightPaneTabs},
      {"start_picture", MakeStartPicture},
      {"list_report", MakeListReportWindow},
      {"list_icons", MakeListIconsWindow},
      {"splitter", MakeSplitterWindow},
      {"tab_row", MakeTabRowWindow},
      {"left_strip", MakeLeftStripWindow},
      {"caption_buttons", MakeCaptionButtonsWindow},
      {"skin_dialog", MakeSkinDialog},
      {"message_box_ok", MakeMessageBoxOk},
      {"message_box_ok_cancel", MakeMessageBoxOkCancel},
      {"message_box_yes_no", MakeMessageBoxYesNo},
      {"notify_popup", MakeNotifyPopup},
      {"popup_menu", MakePopupMenu},
      {"button_looks", MakeButtonLooks},
      {"combo_open", MakeComboOpen},
      {"link_labels", MakeLinkLabels},
      {"service_settings", MakeServiceSettingsDialog},
      {"system_settings", MakeSystemSettingsDialog},
      {"limit_speed", MakeLimitSpeedDialog},
      {"about", MakeAboutDialog},
      {"avatar_choice", MakeAvatarChoiceDialog},
      {"bug_report", MakeBugReportDialog},
      {"skin_toolbar", MakeSkinToolBarWindow},
      {"add_friend", MakeAddFriendDialog},
      {"add_group", MakeAddGroupDialog},
      {"rename_group", MakeRenameGroupDialog},
      {"mass_message", MakeMassMessageDialog},
      {"peer_info", MakePeerInfoPopup},
  };
  return windows;
}

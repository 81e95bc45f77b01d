#include "ui/app/gallery/gallery_windows.h"

#include "common/gbk_text.h"
#include "ui/app/gallery/gallery_control_windows.h"
#include "ui/app/gallery/control_gallery.h"
#include "ui/app/app_services.h"
#include "ui/app/flash_dlg.h"
#include "ui/app/main_frame.h"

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

// The start picture on this screen, shown without its modal run.
wxTopLevelWindow* MakeStartPicture(const GalleryContext& c) {
  const DesktopSize desktop = c.services.Desktop();
  return new CFlashDlg(c.skin, c.services.Clock(), desktop.width, desktop.height);
}

}  // namespace

const std::vector<GalleryWindow>& GalleryWindows() {
  static const std::vector<GalleryWindow> windows = {
      {"main_frame", MakeMainFrame},
      {"main_frame_left_closed", MakeMainFrameLeftClosed},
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
  };
  return windows;
}

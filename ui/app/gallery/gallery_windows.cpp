#include "ui/app/gallery/gallery_windows.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <wx/app.h>

#include "common/gbk_text.h"
#include "platform/program_dir.h"
#include "ui/app/gallery/gallery_control_windows.h"
#include "ui/app/gallery/control_gallery.h"
#include "ui/app/gallery/chat_gallery.h"
#include "ui/app/app_services.h"
#include "ui/app/gallery/dialog_gallery.h"
#include "ui/app/gallery/browse_gallery.h"
#include "ui/app/gallery/files_gallery.h"
#include "ui/app/gallery/friend_gallery.h"
#include "ui/app/gallery/people_gallery.h"
#include "ui/app/gallery/search_gallery.h"
#include "ui/app/flash_dlg.h"
#include "ui/app/main_frame.h"
#include "ui/app/program_windows.h"
#include "ui/core/bottom_bar_model.h"
#include "ui/core/browser_rules.h"
#include "ui/core/file_helpers.h"
#include "ui/core/ui_settings.h"
#include "ui/files/choose_mirrors_dlg.h"
#include "ui/files/download_view.h"
#include "ui/views/core/menu_bar_model.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/views/bottom_view.h"
#include "ui/views/menu_bar_dlg.h"
#include "ui/views/vorn_view.h"
#include "ui/views/right_view.h"

namespace {

namespace fs = std::filesystem;

// The main window as start-up leaves it (the download pane hidden), with the left pane open or
// closed.
CMainFrame* MainFrame(const GalleryContext& c, bool leftShown) {
  CMainFrame* frame = c.windows.MakeMainFrame();
  frame->SetStatusText(GBK("您正在登录到Vorn系统中，请稍候..."));
  frame->ShowDownloadPane(false);
  frame->ShowLeftPane(leftShown);
  return frame;
}
wxTopLevelWindow* MakeMainFrame(const GalleryContext& c) { return MainFrame(c, true); }
wxTopLevelWindow* MakeMainFrameLeftClosed(const GalleryContext& c) { return MainFrame(c, false); }

// A program folder of its own whose saved settings name the skin, the application's services
// started from it (with the build's read-only files as the installation) as the program starts
// them, and the owner of its windows.
class SavedSkinProgram {
 public:
  SavedSkinProgram(const GalleryContext& c) : folder_(MakeFolder()) {
    fs::create_directories(folder_ / "Doc");
    const DesktopSize desktop = c.services.Desktop();
    CUISettings settings = DefaultUISettings(desktop);
    settings.window.skinDir = "\\skin\\" + c.skin.SkinType() + "\\";
    settings.window.skinType = c.skin.SkinType();
    const std::string dir = folder_.string() + "/";
    SaveUISettings(settings, dir, "");
    services_ =
        std::make_unique<AppServices>(*wxTheApp, dir, c.installDir, desktop, c.services.Clock(), c.services.Failure());
    services_->Remote().ApplyFileText("<WEBROOTURL1>" + FileAddress(c.installDir + "flash/") + "</WEBROOTURL1>\n");
    windows_ = std::make_unique<ProgramWindows>(*services_);
  }
  ~SavedSkinProgram() {
    windows_.reset();
    services_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  AppServices& Services() { return *services_; }
  ProgramWindows& Windows() { return *windows_; }

 private:
  static fs::path MakeFolder() {
    std::string name = (fs::temp_directory_path() / "vorn-gallery-XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("vorn-gallery: no scratch folder");
    return name;
  }
  fs::path folder_;
  std::unique_ptr<AppServices> services_;
  std::unique_ptr<ProgramWindows> windows_;
};

// The main window as the run command shows it once alice has logged in: started with the skin
// saved in its settings (not switched to it afterwards), her status line, the online count.
wxTopLevelWindow* MakeMainFrameOnline(const GalleryContext& c) {
  auto program = std::make_shared<SavedSkinProgram>(c);
  c.keep.push_back(program);
  AppServices& services = program->Services();
  VornAppState& state = services.State();
  state.selfStatus.onlineState = 128;
  state.selfStatus.nickname = "alice";
  state.selfStatus.uid = UserId{10001};
  state.selfStatus.level = 1;
  state.userId = UserId{10001};
  state.loggedIn = true;
  CMainFrame* frame = program->Windows().MakeMainFrame();
  frame->ShowDownloadPane(false);
  frame->ShowOwnStatus();
  frame->GetBottomView()->SetOnlineText(OnlineCountText("2"));
  return frame;
}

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
  // The folder page hands its request to the bridge library (no service answers it here); without
  // the library the request fails and the page says so in a box.
  c.services.Bridge().LoadBridgeLibrary();
  right->OpenAddress("vorn://12345/music");
  right->StartSearch(GBK("电影"));
  // A web page that cannot be reached here: the local page stands in, the tab names the address.
  right->OpenWebPage("http://www.orvikvorn.invalid/news.html");
  return frame;
}

// Shows the main window's download pane; its view (null when the frame has none).
CDownloadView* ShownDownloadView(CMainFrame* frame) {
  frame->ShowDownloadPane(true);
  return dynamic_cast<CDownloadView*>(frame->GetDownloadView());
}

// The main window with the download pane shown: the list's rows in each of their states (new,
// queued, downloading, at 100 %, complete, stopped) and the totals strip.
wxTopLevelWindow* MakeMainFrameDownloads(const GalleryContext& c) {
  CMainFrame* frame = MainFrame(c, true);
  CDownloadView* view = ShownDownloadView(frame);
  if (!view) return frame;
  DownloadTaskTable& table = view->ListDialog()->Table();
  const std::string folder = c.programDir + "Download/";
  const std::vector<std::pair<std::string, uint32_t>> files = {
      {GBK("纪录片 第一集.avi"), 350 * 1024 * 1024},
      {"ubuntu-8.10-desktop-i386.iso", 699 * 1024 * 1024},
      {GBK("课程讲义.pdf"), 2 * 1024 * 1024 + 512 * 1024},
      {"readme.txt", 66},
      {"sample-10MB.bin", 10 * 1024 * 1024},
      {GBK("新专辑 - 稻香.mp3"), 4 * 1024 * 1024 + 300 * 1024}};
  for (const auto& [name, size] : files) {
    DownloadListTask task;
    task.localPath = folder + name;
    task.sources = {"vorn://10002/" + name, "vorn://10005/share/" + name};
    task.size = size;
    table.AddTask(task, false);
  }
  auto state = [&](int row, uint32_t percent, uint32_t speed, uint32_t downloading, int queueNum, int queueLen) {
    DownloadStateItem item;
    item.state = 1;
    item.localPath = folder + files[static_cast<size_t>(row)].first;
    item.totalSize = files[static_cast<size_t>(row)].second;
    item.downloadedSize = static_cast<uint32_t>(static_cast<uint64_t>(item.totalSize) * percent / 100);
    item.downloadSpeed = speed;
    item.downloadElapsedTime = 75;
    item.downloadLeftTime = speed ? (item.totalSize - item.downloadedSize) / speed : 0;
    item.hostUids = {UserId{10002}, UserId{10005}};
    item.hostsDownloading = downloading;
    item.hostsQueueing = downloading ? 1 : 0;
    item.queueNum = queueNum;
    item.queueLen = queueLen;
    return item;
  };
  // The rows in view: downloading, queued, complete, stopped; under them one at 100 % and a new one.
  table.UpdateStates({state(0, 45, 180 * 1024, 2, 255, 0), state(1, 0, 0, 0, 3, 7), state(2, 60, 120 * 1024, 1, 255, 0),
                      state(3, 30, 0, 1, 255, 0), state(4, 100, 1000 * 1024, 1, 255, 0)});
  table.OnTaskOver({folder + files[2].first, 1, ""});
  table.Stop(table.Row(3).id);
  view->SetUploadRateText(GBK("上传总速率: ") + "12.500K/S");
  view->SetUploadCountText(GBK("上传人数: ") + "1");
  return frame;
}

// The main window's download list with tasks that failed: a web file the server does not have, one
// from a server that ignores ranges and one that changed on its server (none started again by
// itself), a peer's file that could not be reached and a web file that came too slowly (both
// started again after their wait) and an FTP file; each row says why.
wxTopLevelWindow* MakeMainFrameDownloadFailures(const GalleryContext& c) {
  CMainFrame* frame = MainFrame(c, true);
  CDownloadView* view = ShownDownloadView(frame);
  if (!view) return frame;
  DownloadTaskTable& table = view->ListDialog()->Table();
  const std::string folder = c.programDir + "Download/";
  struct Failure {
    std::string name;
    std::string source;
    std::string reason;
  };
  const std::vector<Failure> failures = {{"vorn-svr.vrx", "http://127.0.0.1/file/", GBK("没有这个文件")},
                                         {"setup.zip", "http://www.orvikvorn.invalid/", GBK("服务器不支持续传")},
                                         {"manual.pdf", "http://www.orvikvorn.invalid/docs/", GBK("文件已改变")},
                                         {"trailer.mp4", "http://media.orvikvorn.invalid/", GBK("下载超时")},
                                         {GBK("纪录片 第二集.avi"), "vorn://10002/", GBK("无法连接！")},
                                         {"readme.txt", "ftp://ftp.orvikvorn.invalid/pub/", GBK("网络出错")}};
  for (const Failure& failure : failures) {
    DownloadListTask task;
    task.localPath = folder + failure.name;
    task.sources = {failure.source + failure.name};
    table.AddTask(task, false);
    table.OnTaskOver({task.localPath, 0, failure.reason});
  }
  return frame;
}

// The help menu's version notes as the right pane shows them, read from the installed file.
wxTopLevelWindow* MakeVersionNotes(const GalleryContext& c) {
  CMainFrame* frame = MainFrame(c, true);
  frame->GetRightView()->ShowTextPage(GBK(" 版本说明 "),
                                      ReadFileTail(platform::InstallDirGbk() + "Doc/VornVersion.txt", true));
  return frame;
}

// The download list with its right-click menu open on the downloading row.
wxTopLevelWindow* MakeMainFrameDownloadMenu(const GalleryContext& c) {
  wxTopLevelWindow* frame = MakeMainFrameDownloads(c);
  auto* view = dynamic_cast<CDownloadView*>(static_cast<CMainFrame*>(frame)->GetDownloadView());
  if (!view) return frame;
  CDownloadListDlg* list = view->ListDialog();
  auto pending = std::make_shared<bool>(true);
  list->List()->Bind(wxEVT_PAINT, [list, pending](wxPaintEvent& event) {
    event.Skip();
    if (!*pending) return;
    *pending = false;
    list->CallAfter([list] {
      list->List()->Model().Select(0, true);
      if (SkinPopupMenu* menu = list->ShowMenu(list->List()->ClientToScreen(wxPoint(160, 40)))) menu->HoverItem(0, 2);
    });
  });
  return frame;
}

// The choose-mirrors dialog for a file of 250 sources.
wxTopLevelWindow* MakeChooseMirrorsDialog(const GalleryContext& c) {
  return new CChooseMirrorsDlg(nullptr, c.skin, 250);
}

}  // namespace

const std::vector<GalleryWindow>& GalleryWindows() {
  static const std::vector<GalleryWindow> windows = {
      {"main_frame", MakeMainFrame},
      {"main_frame_left_closed", MakeMainFrameLeftClosed},
      {"main_frame_online", MakeMainFrameOnline},
      {"main_frame_menu", MakeMainFrameMenu},
      {"main_frame_start_menu", MakeMainFrameStartMenu},
      {"right_pane_tabs", MakeRightPaneTabs},
      {"main_frame_downloads", MakeMainFrameDownloads},
      {"main_frame_download_menu", MakeMainFrameDownloadMenu},
      {"main_frame_download_failures", MakeMainFrameDownloadFailures},
      {"version_notes", MakeVersionNotes},
      {"download_properties", MakeDownloadPropertiesDialog},
      {"make_seed", MakeMakeSeedDialog},
      {"browse_details", MakeBrowseDetails},
      {"browse_large_icons", MakeBrowseLargeIcons},
      {"browse_small_icons", MakeBrowseSmallIcons},
      {"browse_list", MakeBrowseList},
      {"browse_busy", MakeBrowseBusy},
      {"upload_list", MakeUploadList},
      {"choose_mirrors", MakeChooseMirrorsDialog},
      {"start_picture", MakeStartPicture},
      {"list_report", MakeListReportWindow},
      {"list_icons", MakeListIconsWindow},
      {"file_icons", MakeFileIconsWindow},
      {"tree", MakeTreeWindow},
      {"splitter", MakeSplitterWindow},
      {"tab_row", MakeTabRowWindow},
      {"left_strip", MakeLeftStripWindow},
      {"caption_buttons", MakeCaptionButtonsWindow},
      {"skin_dialog", MakeSkinDialog},
      {"message_box_ok", MakeMessageBoxOk},
      {"message_box_ok_cancel", MakeMessageBoxOkCancel},
      {"message_box_yes_no", MakeMessageBoxYesNo},
      {"message_box_long", MakeMessageBoxLong},
      {"notify_popup", MakeNotifyPopup},
      {"popup_menu", MakePopupMenu},
      {"button_looks", MakeButtonLooks},
      {"combo_open", MakeComboOpen},
      {"link_labels", MakeLinkLabels},
      {"service_settings", MakeServiceSettingsDialog},
      {"system_settings", MakeSystemSettingsDialog},
      {"limit_speed", MakeLimitSpeedDialog},
      {"deny_peer", MakeDenyPeerDialog},
      {"about", MakeAboutDialog},
      {"avatar_choice", MakeAvatarChoiceDialog},
      {"bug_report", MakeBugReportDialog},
      {"login_notice", MakeLoginNotice},
      {"skin_toolbar", MakeSkinToolBarWindow},
      {"chat", MakeChatTwoPanes},
      {"chat_input_only", MakeChatInputOnly},
      {"chat_log", MakeChatTwoPanesLog},
      {"chat_input_only_log", MakeChatInputOnlyLog},
      {"find_users", MakeFindUsersDialog},
      {"share_page", MakeSharePageWindow},
      {"add_share", MakeAddShareDialog},
      {"change_share", MakeChangeShareDialog},
      {"history_page", MakeHistoryPageWindow},
      {"search_results", MakeSearchResultsWindow},
      {"advanced_search", MakeAdvancedSearchDialog},
      {"site_chooser", MakeSiteChooserDialog},
      {"login", MakeLoginDialog},
      {"register", MakeRegisterDialog},
      {"personal_info", MakePersonalInfoDialog},
      {"wealth", MakeWealthDialog},
      {"personal_page", MakePersonalPageWindow},
      {"content_check", MakeContentCheckConsole},
      {"add_friend", MakeAddFriendDialog},
      {"add_group", MakeAddGroupDialog},
      {"rename_group", MakeRenameGroupDialog},
      {"mass_message", MakeMassMessageDialog},
      {"peer_info", MakePeerInfoPopup},
      {"my_network", MakeMyNetworkPage},
      {"my_network_menu", MakeMyNetworkMenu},
  };
  return windows;
}

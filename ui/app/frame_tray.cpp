#include "ui/app/frame_tray.h"

#include <string_view>
#include <utility>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/app/app_services.h"
#include "ui/app/tray_icon_host.h"
#include "ui/core/menu_command_ids.h"
#include "ui/core/popup_menu_model.h"
#include "ui/skin/skin_popup_menu.h"

namespace {

// The tray menu's commands with their texts and pictures.
struct TrayMenuItem {
  int id;
  const char* text;
  const char* picture;
};
const TrayMenuItem kTrayMenu[] = {
    {menucmd::kShowWindow, "显示主窗口", "sysmenu\\showWindow.bmp"},
    {menucmd::kHideWindow, "隐藏主窗口", "sysmenu\\hideWindow.bmp"},
    {menucmd::kDefaultSize, "恢复缺省大小", "sysmenu\\defaultSize.bmp"},
    {menucmd::kAbout, "关于Vorn", ""},
    {menucmd::kExit, "退出", ""},
};

// The icons lie in "res" of the install folder.
std::string IconFolder(const std::string& installDir) {
  std::string native;
  platform::NativePath(platform::JoinPath(installDir, "res"), native);
  return native;
}

}  // namespace

FrameTray::FrameTray(wxWindow& owner, AppServices& services, FrameTimers& timers, TraySink* sink,
                     std::function<void()> restore, std::function<void(int id)> command,
                     std::function<void()> openWaiting)
    : owner_(owner),
      services_(services),
      host_(sink ? nullptr : [&] {
        std::vector<TrayIconHost::MenuCommand> menu;
        for (const TrayMenuItem& item : kTrayMenu) menu.push_back({item.id, InternGbkLiteral(item.text)});
        TrayIconHost::Actions actions;
        actions.doubleClick = [this] { DoubleClick(); };
        actions.contextMenu = [this] { OpenMenu(); };
        actions.command = [this](int id) { command_(id); };
        return TrayIconHost::Create(IconFolder(services.State().installDir), std::move(menu), std::move(actions));
      }()),
      sink_(sink ? sink : host_.get()),
      animator_(*sink_, timers, services.Clock()),
      restore_(std::move(restore)),
      command_(std::move(command)),
      openWaiting_(std::move(openWaiting)) {}

FrameTray::~FrameTray() = default;

const char* FrameTray::Kind() const { return host_ ? host_->Kind() : "sink"; }

bool FrameTray::CanBringBack() const { return std::string_view(Kind()) != "none"; }

void FrameTray::DoubleClick() {
  if (animator_.IsBlinking(TrayAnimator::kNewMessage) || animator_.IsBlinking(TrayAnimator::kAddedAsFriend)) {
    // The friends page starts the next item's blinking, or the plain look when none is left.
    if (openWaiting_) openWaiting_();
    return;
  }
  animator_.SetTrayOnline(services_.State().loggedIn);
  restore_();
}

PopupMenuModel TrayMenu() {
  PopupMenuModel menu;
  for (const TrayMenuItem& item : kTrayMenu) {
    if (item.id == menucmd::kAbout) menu.AddSeparator();
    menu.AddCommand(item.id, InternGbkLiteral(item.text), item.picture);
  }
  return menu;
}

void FrameTray::OpenMenu() {
  auto menu = std::make_shared<PopupMenuModel>(TrayMenu());
  const SkinContext& skin = services_.Skin();
  SkinPopupMenu::Open(&owner_, skin, menu, wxGetMousePosition(), MenuColorsOf(skin), [this](int chosen) {
    if (chosen != 0) command_(chosen);
  });
}

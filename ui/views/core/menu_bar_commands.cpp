/*
 * Carries out a command in two steps: Run fetches an action for the id, and RunAction switches on
 * its kind, leaving what the user sees to the sink. Text pages take two turns: ShowTextPage stores
 * title and path and posts a request, and OnShowText later reads the file. The recommendation
 * hangs on the shared recommendReady flag, which Recompute clears, the worker sets and
 * OnRecommendTick polls.
 */
#include "ui/views/core/menu_bar_commands.h"

#include <utility>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/core/file_helpers.h"
#include "ui/core/program_file_path.h"
#include "ui/core/web_helpers.h"

MenuBarCommands::MenuBarCommands(std::string programDir, const RemoteUISettings& remote, VornAppState& app,
                                 platform::Clock& clock, MenuBarCommandSink& sink)
    : programDir_(std::move(programDir)), remote_(remote), app_(app), clock_(clock), sink_(sink) {}

std::string MenuBarCommands::ProgramFile(const std::string& relative) const {
  return ResolveProgramFile(programDir_, relative);
}

std::string MenuBarCommands::ReadableFile(const std::string& relative) const {
  return ResolveShippedFile(programDir_, app_.installDir, relative);
}

void MenuBarCommands::Run(int command) {
  // Roots and user id are fetched anew for each command, so a change in either applies from the
  // next click.
  RunAction(MenuBarCommand(command, MenuBarEnvironment{remote_.GetWebRoots(), app_.config.uid}));
}

void MenuBarCommands::RunAction(const MenuBarAction& action) {
  using K = BarActionKind;
  switch (action.kind) {
    case K::None:
      break;
    case K::Dialog:
      sink_.RunDialog(action.dialog);
      break;
    case K::OpenPage:
      sink_.OpenPage(action.text);
      break;
    case K::OpenOutside:
      // An address that fails the check is dropped without a message.
      if (IsWebAddress(action.text)) sink_.OpenOutside(action.text);
      break;
    case K::OpenProgramFile:
      sink_.OpenOutside(ProgramFile(action.text));
      break;
    case K::OpenNewVersion:
      OpenNewVersion();
      break;
    case K::OpenContact:
      OpenContact();
      break;
    case K::RestartService:
      RestartService();
      break;
    case K::Close:
      sink_.CloseMainWindow();
      break;
    case K::ChangeSkin:
      sink_.ChangeSkin(action.text);
      break;
    case K::LeftPage:
    case K::LeftPageDialog:
      // The page comes first, so that the dialog opens over the page it belongs to.
      sink_.ShowLeftPage(action.number);
      if (action.kind == K::LeftPageDialog) sink_.RunDialog(action.dialog);
      break;
    case K::AddFriendGroup:
      sink_.AddFriendGroup();
      break;
    case K::ServiceStatus:
      sink_.ShowServiceStatus();
      break;
    case K::TextPage:
    case K::TextPageDialog:
      ShowTextPage(action);
      break;
    case K::ConfirmDelete:
      // Deletes by the program folder's path only; a shipped copy that ReadableFile might fall
      // back to is left in place.
      if (sink_.Confirm(GBK("警告"), action.caption)) platform::RemoveFile(ProgramFile(action.text));
      break;
    case K::HistoryBranch:
      sink_.ShowHistoryBranch(action.number);
      break;
    case K::ClearHistory:
      if (sink_.Confirm(GBK("警告"), action.caption)) sink_.ClearHistory(action.number);
      break;
    case K::Recommendation:
      OpenRecommendation();
      break;
    case K::Recompute:
      Recompute();
      break;
    case K::Back:
      sink_.GoBack();
      break;
    case K::Forward:
      sink_.GoForward();
      break;
    case K::Refresh:
      sink_.RefreshPage();
      break;
  }
}

void MenuBarCommands::OpenNewVersion() {
  // A remote setting that anyone on the path can change: only a web address goes out.
  const std::string address = GetNewVersionUrl(programDir_, remote_);
  if (IsWebAddress(address)) sink_.OpenOutside(address);
}

void MenuBarCommands::OpenContact() {
  const std::string address = GetContactEmail(programDir_);
  if (IsContactAddress(address)) sink_.OpenOutside(address);
}

void MenuBarCommands::RestartService() {
  const int64_t now = clock_.NowMs();
  // restarted_ tells "not yet" from a restart at time 0, so the first request passes whatever the
  // clock shows. After one at 1000 ms, a request at 1799 is dropped and one at 1800 goes out.
  // Dropped requests do not move the start of the quiet time.
  if (restarted_ && now - lastRestartMs_ < kRestartQuietMs) return;
  restarted_ = true;
  lastRestartMs_ = now;
  sink_.StopService();
}

void MenuBarCommands::ShowTextPage(const MenuBarAction& action) {
  textTitle_ = action.caption;
  textPath_ = ReadableFile(action.text);
  // Posted before the dialog starts, so the page's turn is already queued while the dialog is
  // open.
  sink_.PostShowText();
  if (action.kind == BarActionKind::TextPageDialog) sink_.RunDialog(action.dialog);
}

void MenuBarCommands::OpenRecommendation() {
  if (app_.recommendReady.load()) {
    sink_.OpenPage(ProgramFile(kRecommendationPage));
    return;
  }
  sink_.ShowBox(GBK("提示"), GBK("正在为您定制个性化推荐，请稍等1-2分钟再点击本按钮,") +
                                 GBK("我们计算完以后，也会自动弹出向您推荐的下载目录"));
  Recompute();
}

void MenuBarCommands::Recompute() {
  if (!app_.recommendReady.load()) {
    sink_.ShowBox(GBK("提示"), GBK("正在为您定制个性化推荐"));
    return;
  }
  if (!sink_.Confirm(GBK("提示"), GBK("重新定制个性化推荐可能需要1-2分钟，您确实要重新计算嘛？"))) return;
  // Tested after the question, so a login that ended while the box was open counts too.
  if (!app_.loggedIn) return;
  // Cleared here rather than on the worker, so the watch never opens the old page.
  app_.recommendReady.store(false);
  // The flag must already be cleared here: clearing it after the start could wipe out the true of
  // a quick worker, and the watch would go on waiting.
  sink_.StartRecommendation();
  sink_.WatchRecommendation();
}

void MenuBarCommands::OnShowText() {
  if (textTitle_.empty() || textPath_.empty()) return;
  // The file is read only now, so the page shows its content at this turn and not at the click.
  sink_.ShowTextPage(textTitle_, ReadFileTail(textPath_, true));
}

bool MenuBarCommands::OnRecommendTick() {
  // Being logged out does not end the watch: the page opens on a tick after the next login.
  if (!app_.loggedIn || !app_.recommendReady.load()) return false;
  sink_.OpenPage(ProgramFile(kRecommendationPage));
  return true;
}

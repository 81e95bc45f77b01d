/*
 * Reacts to the service's answers and link errors by updating the shared app and frame state and
 * driving the windows. OnGetSelfStatus stores the status, sets the log-in flags, calls
 * RunFirstLogin until it has completed once, and restarts the tasks when the user id changes.
 * OnSockError restarts the service and resets the user id, so the next logged-in answer takes that
 * same path. A guard flag, lifted by OnRestartGuardTimer, holds off repeated restarts.
 */
#include "ui/link/service_state_handlers.h"

#include "common/answer_words.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "ui/core/file_helpers.h"
#include "ui/core/online_report.h"
#include "ui/core/reply_parsers.h"
#include "ui/core/upload_rate_text.h"

using namespace uixml;

namespace {

// The status line for the own states before the log-in; none for the others.
const std::string* StateText(int32_t state) {
  switch (state) {
    case 0:
      return &GBK("网络出错，或者尚在登录中");
    case 1:
      return &GBK("正在尝试登录...请您稍候");
    case 256:
      return &GBK("正在重试登入，请您耐心等待。");
    case 257:
      return &GBK("正在认证服务，一切正常。");
    default:
      return nullptr;
  }
}

}  // namespace

ServiceStateHandlers::ServiceStateHandlers(VornAppState& app, FrameLinkState& frame, StatusWindows& windows,
                                           BridgeBinding& bridge, const UiMessageTable& messages,
                                           std::string programVersion)
    : app_(app),
      frame_(frame),
      windows_(windows),
      bridge_(bridge),
      messages_(messages),
      programVersion_(std::move(programVersion)) {}

void ServiceStateHandlers::OnGetSelfStatus(const std::string& text) {
  // Without all panes the answer is dropped whole, before any state changes.
  if (!windows_.HasAllPanes()) return;
  const SelfStatusInfo status = ParseSelfStatus(text);
  app_.selfStatus = status;
  // An empty remembered address is handed on again with every answer.
  if (frame_.lastSearchUrl.empty() || frame_.lastSearchUrl != status.searchCgi) {
    frame_.lastSearchUrl = status.searchCgi;
    windows_.SetSearchUrl(status.searchCgi);
  }
  if (frame_.lastMd5SearchUrl.empty() || frame_.lastMd5SearchUrl != status.md5SearchCgi) {
    frame_.lastMd5SearchUrl = status.md5SearchCgi;
    windows_.SetSearchMd5Url(status.md5SearchCgi);
  }
  app_.loggedIn = status.onlineState == kLoggedInState;
  // The administrator mark counts only while logged in, so it falls together with the log-in.
  app_.administrator = app_.loggedIn && status.administrator;
  bridge_.SetLoggedIn(app_.loggedIn);
  // States 0, 1, 256 and 257 end here: the line is shown, and app_.userId and the tasks stay as
  // they were.
  if (const std::string* line = StateText(status.onlineState)) {
    windows_.SetStatusText(*line);
    return;
  }
  if (!app_.loggedIn) return;

  windows_.ShowOwnStatus();
  // The animation started by a log-in from the log-in or registration dialog ends here too.
  if (frame_.loggingIn || windows_.IsTrayBlinking(kLoggingInTimer)) {
    frame_.loggingIn = false;
    windows_.KillFrameTimer(kLoggingInTimer);
    // While tray blink 1 or 2 still runs, the icon is left to it.
    if (!windows_.IsTrayBlinking(1) && !windows_.IsTrayBlinking(2)) windows_.SetTrayOnline(true);
  }
  // Runs before app_.userId changes, so RunFirstLogin has to take the id from app_.selfStatus; it
  // also restores the unfinished tasks before RestartAllTasks below.
  if (!frame_.firstLoginDone && status.uid.IsSet()) RunFirstLogin(text);
  if (app_.userId != status.uid) {
    // A restarted service or another user: every task is started again.
    app_.userId = status.uid;
    windows_.RestartAllTasks();
  }
}

void ServiceStateHandlers::RunFirstLogin(const std::string& text) {
  windows_.StartBroadcast();
  windows_.StartNeighbourThread();
  if (!frame_.sensitiveWarningShown && !XmlGetValue(text, "BadFileNum").empty()) {
    frame_.sensitiveWarningShown = true;
    windows_.ShowSensitiveFilesWarning(
        GBK("OrvikVorn提示"),
        GBK("您的共享目录下可能存在较敏感的文件，请及时移除。详情请点击[共享]->[查看敏感文件列表]。"));
  }
  windows_.RestoreUnfinishedTasks();
  DeleteFilesInDir(platform::JoinPath(app_.programDir, "cache"));
  windows_.InitHistory(app_.selfStatus.uid, platform::JoinPath(app_.programDir, "History"));
  // Set after the steps above, so if one of them throws, the next logged-in answer runs this
  // method again. OnSockError does not clear it, so a restarted service does not repeat the first
  // log-in.
  frame_.firstLoginDone = true;
  ReportOnlineState(true);
  windows_.SetFrameTimer(kNeighbourTimer, kNeighbourDelayMs);
}

bool ServiceStateHandlers::ReportOnlineState(bool online) {
  windows_.OpenFormPage(OnlineReportText(online, app_.selfStatus, programVersion_));
  return true;
}

void ServiceStateHandlers::OnGetDownloadState(const std::string& text) {
  if (!windows_.HasDownloadView()) return;
  windows_.ShowDownloadStates(ParseDownloadStates(text));
}

void ServiceStateHandlers::OnGetFtpStatus(const std::string& text) {
  if (!windows_.HasDownloadView()) return;
  const std::vector<UploadItem> items = ParseUploadItems(text);
  windows_.SetUploadTexts(UploadRateText(items), UploadCountText(items));
}

void ServiceStateHandlers::OnTaskOver(const std::string& text) {
  if (!windows_.HasDownloadView()) return;
  windows_.ShowTaskOver(ParseTaskOver(text));
}

void ServiceStateHandlers::OnSockError() {
  // Further errors are ignored until the guard timer fires, also when the start below fails.
  if (frame_.restartGuard) return;
  frame_.restartGuard = true;
  windows_.SetFrameTimer(kRestartGuardTimer, kRestartGuardMs);
  try {
    if (windows_.ServiceRunning()) windows_.EndService();
    // While the program closes, a running service is ended but none is started.
    if (app_.closing.IsSet()) return;
    windows_.SetFrameTimer(kLoggingInTimer, kLoggingInBlinkMs);
    frame_.loggingIn = true;
    windows_.SetStatusText(GBK("后台正在启动中,请稍候..."));
    app_.selfStatus.onlineState = 256;
    app_.selfStatus.uid = UserId();
    app_.userId = UserId();
    // Looked at again just before the start, so that a service running by now is ended first.
    if (windows_.ServiceRunning()) windows_.EndService();
    windows_.StartService();
  } catch (...) {
    // A failed start shows in the next own-status answers; the guard still holds.
  }
}

// The guard's timer has done its work once it lifted the guard: the next lost link sets both again.
void ServiceStateHandlers::OnRestartGuardTimer() {
  frame_.restartGuard = false;
  windows_.KillFrameTimer(kRestartGuardTimer);
}

void ServiceStateHandlers::OnNewVersion(const std::string& text) {
  // Any new-version notice marks the update as pending; only the close command also closes the
  // program for it.
  frame_.updatePending = true;
  if (XmlGetValue(text, answerfield::kCmd) == answerword::kClose) windows_.CloseForUpdate();
}

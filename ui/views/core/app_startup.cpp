/*
 * Runs the start-up steps in a fixed order through interfaces, with two gates the user can be
 * asked at. The main window is made early because its handle is needed later, once the bridge is
 * loaded and the link has been tried. AppStartup drives the sequence and ServiceStarter handles
 * the service process, reporting through the status function it was given.
 */
#include "ui/views/core/app_startup.h"

#include <utility>

#include "common/gbk_text.h"
#include "platform/file_system.h"

ServiceStarter::ServiceStarter(ServiceLauncher& service, StartupBridge& bridge,
                               std::function<void(const std::string&)> status)
    : service_(service), bridge_(bridge), status_(std::move(status)) {}

void ServiceStarter::StartService(bool restart) {
  if (!restart && service_.IsRunning()) {
    status_(GBK("Vorn后台共享服务已启动"));
    return;
  }
  if (restart) {
    bridge_.StopService();
    // The second check catches a service that is still there after the bridge's request, so Start
    // does not meet the old one.
    if (service_.IsRunning()) service_.Stop();
  }
  if (!service_.Start()) status_(GBK("启动Vorn后台共享服务出错"));
}

// The status function captures this, so the object must stay where it was built for as long as
// starter_ is used.
AppStartup::AppStartup(VornAppState& state, ServiceLauncher& service, StartupBridge& bridge, StartupSteps& steps)
    : state_(state),
      bridge_(bridge),
      steps_(steps),
      starter_(service, bridge, [this](const std::string& text) { steps_.SetStatusText(text); }) {}

bool AppStartup::Run() {
  if (state_.settings.options.autoStartFlash) steps_.ShowStartPicture();
  const platform::HWND frame = steps_.ShowMainWindow();
  steps_.HideDownloadPane();
  starter_.StartService(false);
  bridge_.Load();
  // Any negative result leads to the restart, a missing library (-7) included. The second result
  // is not examined: start-up goes on without a link.
  if (bridge_.Communicate() < 0) {
    // One restart of the service and one more try; later losses of the link are the main
    // window's to handle.
    starter_.StartService(true);
    bridge_.Communicate();
  }
  bridge_.SetMainFrm(frame);
  steps_.LoadIpvane();
  // The result is not used, so a cancelled log-in does not end the program; only the share gate
  // below can.
  EnsureLogin();
  if (!EnsureShareFolder()) return false;
  steps_.LoadKavel();
  steps_.LoadForbiddenWords();
  return true;
}

bool AppStartup::EnsureLogin() {
  if (state_.userId.IsSet() && state_.settings.options.autoLogin) {
    steps_.SetStatusText(GBK("您正在登录到Vorn系统中，请稍候..."));
    return true;
  }
  steps_.SetStatusText(GBK("尚未登录"));
  return steps_.RunLoginDialog();
}

bool AppStartup::EnsureShareFolder() {
  // A share root must be a folder: a file of that name asks for one too.
  if (!state_.config.pubRoot.empty() && platform::IsDirectory(state_.config.pubRoot)) return true;
  if (steps_.RunChangeShareDialog(true)) return true;
  return steps_.AskGoOnWithoutSharing(GBK("提示"),
                                      GBK("请您指定一个文件目录，例如您平时存放下载文件的目录，里面共享文件越多越好\n\n"
                                          "不指定共享目录也可以继续运行，只是不共享任何文件。\n"
                                          "选“是”不共享文件继续运行，选“否”退出Vorn。"));
}

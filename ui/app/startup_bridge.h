#pragma once
// The bridge library's binding as start-up drives it.

#include "ui/views/core/app_startup.h"
#include "ui/link/bridge_binding.h"

class BindingStartupBridge : public StartupBridge {
 public:
  explicit BindingStartupBridge(BridgeBinding& bridge) : bridge_(bridge) {}
  bool Load() override { return bridge_.LoadBridgeLibrary(); }
  int Communicate() override { return bridge_.BridgeCommunicateWithVornSvr(); }
  // The main window takes the file digests' answers too; its routes hand them on to the page
  // that asked, by their SID.
  bool SetMainFrm(platform::HWND window) override {
    return bridge_.BridgeSetMainFrm(window) && bridge_.BridgeSetReqFileMd5HWnd(window);
  }
  bool StopService() override { return bridge_.BridgeStopService(); }

 private:
  BridgeBinding& bridge_;
};

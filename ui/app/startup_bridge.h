#pragma once
// The bridge library's binding as start-up drives it.

#include "ui/core/app_startup.h"
#include "ui/link/bridge_binding.h"

class BindingStartupBridge : public StartupBridge {
 public:
  explicit BindingStartupBridge(BridgeBinding& bridge) : bridge_(bridge) {}
  bool Load() override { return bridge_.LoadBridgeLibrary(); }
  int Communicate() override { return bridge_.BridgeCommunicateWithVornSvr(); }
  bool SetMainFrm(platform::HWND window) override { return bridge_.BridgeSetMainFrm(window); }
  bool StopService() override { return bridge_.BridgeStopService(); }

 private:
  BridgeBinding& bridge_;
};

#pragma once
// The desktop program's side of the command link for a benchmark: the built VornUI2VornSvr.so
// loaded with dlopen from $VORN_HOME's service, its main and file-digest windows on the calling
// thread, which pumps their messages whenever it waits. Counts the messages by name and keeps the
// text of the last "TaskOver".

#include <functional>
#include <map>
#include <string>

#include "bench/bench_support.h"
#include "bridge/api/bridge_exports.h"
#include "platform/window_messages.h"
#include "tests/support/shared_library.h"

namespace bench {

class BridgeDriver {
 public:
  explicit BridgeDriver(const std::string& libraryPath) : library_(libraryPath) {
    for (const char* name : {"GetSelfStatus", "GetDownloadState", "TaskOver", "SockError"}) {
      names_[platform::RegisterWindowMessageA(name)] = name;
    }
    const auto handler = [this](platform::UINT message, platform::WPARAM, platform::LPARAM lParam) {
      const auto found = names_.find(message);
      if (found == names_.end()) return platform::LRESULT{0};
      ++counts_[found->second];
      if (found->second == "TaskOver" && lParam != 0) lastTaskOver_ = *reinterpret_cast<const std::string*>(lParam);
      return platform::LRESULT{1};
    };
    main_ = platform::CreateMessageReceiver(handler);
    fileDigest_ = platform::CreateMessageReceiver(handler);
  }
  ~BridgeDriver() {
    if (started_) {
      if (auto* exit = library_.Get<decltype(::SetExit)>("SetExit")) exit();
    }
    platform::DestroyMessageReceiver(main_);
    platform::DestroyMessageReceiver(fileDigest_);
    library_.Close();
  }
  BridgeDriver(const BridgeDriver&) = delete;
  BridgeDriver& operator=(const BridgeDriver&) = delete;

  // Starts the bridge and waits until the service answers its first state poll.
  bool Connect(int timeoutMs) {
    auto* setMain = library_.Get<decltype(::SetMainFrm)>("SetMainFrm");
    auto* setDigest = library_.Get<decltype(::SetReqFileMd5HWnd)>("SetReqFileMd5HWnd");
    auto* communicate = library_.Get<decltype(::CommunicateWithVornSvr)>("CommunicateWithVornSvr");
    if (setMain == nullptr || setDigest == nullptr || communicate == nullptr) return false;
    setMain(main_);
    setDigest(fileDigest_);
    started_ = true;
    if (communicate() != 1) return false;
    return PumpUntil([this] { return Count("GetDownloadState") > 0; }, timeoutMs);
  }

  // An export of the loaded bridge, looked up at each call as the desktop program does; null when
  // it is missing.
  template <class Function>
  Function* Export(const char* name) const {
    return library_.Get<Function>(name);
  }

  // Handles the windows' messages until done() holds (checked after every pump of at most
  // stepMs); false when it still does not after timeoutMs.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs, int stepMs = 5) {
    const auto end = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (SteadyClock::now() > end) return false;
      platform::PumpMessages(stepMs);
    }
    return true;
  }

  // Counts the registered message of that name from now on too.
  void Watch(const std::string& name) { names_[platform::RegisterWindowMessageA(name.c_str())] = name; }

  size_t Count(const std::string& name) const {
    const auto found = counts_.find(name);
    return found == counts_.end() ? 0 : found->second;
  }
  const std::string& LastTaskOver() const { return lastTaskOver_; }

 private:
  testsupport::SharedLibrary library_;
  std::map<platform::UINT, std::string> names_;
  // Touched only by the windows' handler, which runs on this object's thread.
  std::map<std::string, size_t> counts_;
  std::string lastTaskOver_;
  platform::HWND main_ = 0;
  platform::HWND fileDigest_ = 0;
  bool started_ = false;
};

}  // namespace bench

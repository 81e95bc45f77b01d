#include "broadcast/api/brocast_exports.h"

#include "broadcast/broadcaster.h"

namespace {

// The library's one broadcaster: made when the library is loaded, stopped and destroyed when it
// is unloaded.
Broadcaster& Instance() {
  static Broadcaster broadcaster(BrocastSettings::Load());
  return broadcaster;
}

__attribute__((constructor)) void MakeAtLoad() { Instance(); }

}  // namespace

void Init(platform::HWND mainWindow, uint32_t uid, std::string nickname, std::string ip, int32_t level,
          std::string version) {
  Instance().Init(mainWindow, BrocastIdentity{uid, std::move(nickname), std::move(ip), level, std::move(version)});
}

uintptr_t StartVornBrocastThread() { return Instance().Start(); }

void EndVornBrocastThread() { Instance().End(); }

void GetHisVersion(uint32_t sid, std::string peerIp) { Instance().GetHisVersion(sid, peerIp); }

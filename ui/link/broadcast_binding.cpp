#include "ui/link/broadcast_binding.h"

#include "broadcast/api/brocast_exports.h"
#include "common/gbk_text.h"

namespace {

constexpr char kContactAddress[] = "support@vorn.test";

}  // namespace

bool LoadBrocastLibrary(LibraryModule& brocast, const std::string& programFolder, const PlainMessageBox& box) {
  return brocast.LoadOrTell(programFolder, kBrocastLibraryFile, box, GBK("警告"),
                            GBK("找不到广播动态库，请与作者联系:") + " \n\t" + kContactAddress);
}

uintptr_t StartVornBrocast(LibraryModule& brocast, const std::string& programFolder, const BrocastUser& user,
                           const PlainMessageBox& box) {
  if (!LoadBrocastLibrary(brocast, programFolder, box)) return 0;
  if (auto* init = brocast.Find<decltype(Init)>("Init")) {
    init(user.mainWindow, user.uid, user.nickname, user.localIp.empty() ? "0.0.0.0" : user.localIp, user.level,
         kProgramVersionText);
  }
  auto* start = brocast.Find<decltype(StartVornBrocastThread)>("StartVornBrocastThread");
  return start != nullptr ? start() : 0;
}

void EndVornBrocast(LibraryModule& brocast, const std::string& programFolder, const PlainMessageBox& box) {
  if (!LoadBrocastLibrary(brocast, programFolder, box)) return;
  if (auto* end = brocast.Find<decltype(EndVornBrocastThread)>("EndVornBrocastThread")) end();
}

void BrocastGetHisVersion(LibraryModule& brocast, const std::string& programFolder, uint32_t sid,
                          const std::string& peerIp, const PlainMessageBox& box) {
  if (!LoadBrocastLibrary(brocast, programFolder, box)) return;
  auto* ask = brocast.Find<decltype(GetHisVersion)>("GetHisVersion");
  if (ask == nullptr) {
    box(GBK("警告"), GBK("你所使用的VornBrocast.dll已经过期，请更新此文件"));
    return;
  }
  ask(sid, peerIp);
}

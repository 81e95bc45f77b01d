/*
 * Starts and stops the broadcast thread, asks a peer for its version and parses the answer. The
 * functions that call the library first go through LoadBrocastLibrary and give up when it fails;
 * the module belongs to the caller, who must pass the same one each time.
 */
#include "ui/link/broadcast_binding.h"

#include "broadcast/api/brocast_exports.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace uixml;

bool LoadBrocastLibrary(LibraryModule& brocast, const std::string& libraryFolder, MessageBoxSink& boxes) {
  return brocast.LoadOrTell(libraryFolder, kBrocastLibraryFile, boxes, GBK("警告"),
                            MissingLibraryText(GBK("找不到广播动态库，请与作者联系:")));
}

uintptr_t StartVornBrocast(LibraryModule& brocast, const std::string& libraryFolder, const BrocastUser& user,
                           MessageBoxSink& boxes) {
  if (!LoadBrocastLibrary(brocast, libraryFolder, boxes)) return 0;
  BrocastPeerInfo self;
  self.uid = user.uid;
  self.nickname = user.nickname;
  self.ip = user.localIp.empty() ? "0.0.0.0" : user.localIp;
  self.level = user.level;
  self.version = kProgramVersionText;
  // Init hands over the window and identity before the thread starts. When Init is absent, the
  // start below is still tried.
  if (auto* init = brocast.Find<decltype(Init)>("Init")) {
    init(user.mainWindow, self.uid.value(), self.nickname, self.ip, self.level, self.version);
  }
  auto* start = brocast.Find<decltype(StartVornBrocastThread)>("StartVornBrocastThread");
  // 0 stands for a missing export here and for a failed load above, so the caller cannot tell them
  // apart.
  return start != nullptr ? start() : 0;
}

void EndVornBrocast(LibraryModule& brocast, const std::string& libraryFolder, MessageBoxSink& boxes) {
  // Ending also goes through the loader, so a failed load shows its box here too.
  if (!LoadBrocastLibrary(brocast, libraryFolder, boxes)) return;
  if (auto* end = brocast.Find<decltype(EndVornBrocastThread)>("EndVornBrocastThread")) end();
}

void BrocastGetHisVersion(LibraryModule& brocast, const std::string& libraryFolder, uint32_t sid,
                          const std::string& peerIp, MessageBoxSink& boxes) {
  if (!LoadBrocastLibrary(brocast, libraryFolder, boxes)) return;
  auto* ask = brocast.Find<decltype(GetHisVersion)>("GetHisVersion");
  if (ask == nullptr) {
    boxes.ShowPlainBox(GBK("警告"), GBK("你所使用的VornBrocast.dll已经过期，请更新此文件"));
    return;
  }
  ask(sid, peerIp);
}

BrocastPeerInfo ParsePeerVersion(const std::string& text) {
  BrocastPeerInfo peer;
  // Other message types leave before any field is read, which keeps the defaults.
  if (XmlGetValue(text, "PEERMSGTYPE") != "MYVERSION") return peer;
  peer.uid = UserId{StringToUInt(XmlGetValue(text, "UID"))};
  peer.version = XmlGetValue(text, "VERSION");
  peer.ip = XmlGetValue(text, "IP");
  peer.level = StringToInt(XmlGetValue(text, "LEVEL"));
  peer.nickname = XmlGetValue(text, "NICKNAME");
  return peer;
}

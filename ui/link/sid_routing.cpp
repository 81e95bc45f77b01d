#include "ui/link/sid_routing.h"

SidRoute RouteDirList(uint32_t sid, platform::HWND downloadList) {
  if (downloadList != 0 && sid == downloadList) return {downloadList, UiMessage::OnRecvDirList};
  return {sid, UiMessage::OnShowDirList};
}

bool IsFriendsPageAnswer(uint32_t sid, platform::HWND friendsPage) { return friendsPage != 0 && sid == friendsPage; }

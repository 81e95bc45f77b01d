#pragma once
// Where an answer goes that carries, as its SID, the handle of the window that asked for it. The
// main frame keeps some answers for windows it knows; every other goes on to the window the SID
// names, through the registry of live windows (a SID that names none is answered with 0 there).

#include <cstdint>

#include "platform/window_messages.h"
#include "ui/link/ui_message_table.h"

struct SidRoute {
  platform::HWND window = 0;
  UiMessage message = UiMessage::Count;
};

// "ListDir": the download list's own listing goes to it as "OnRecvDirList"; any other to the
// asking window as "OnShowDirList".
SidRoute RouteDirList(uint32_t sid, platform::HWND downloadList);
// "RequestUserInfo": true when the answer is the friends page's own (the main frame hands it to
// the page); otherwise it goes to the asking window as "OnGetUserInfo". A window that does not
// exist (handle 0) owns no answer.
bool IsFriendsPageAnswer(uint32_t sid, platform::HWND friendsPage);

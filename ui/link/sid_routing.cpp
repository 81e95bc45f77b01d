/*
 * An answer belongs to the page when its SID equals the page's window handle; handle 0 is ruled
 * out first, so SID 0 matches nothing.
 */
#include "ui/link/sid_routing.h"

bool IsFriendsPageAnswer(uint32_t sid, platform::HWND friendsPage) { return friendsPage != 0 && sid == friendsPage; }

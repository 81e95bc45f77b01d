#pragma once
// Which answers that carry a SID the main frame keeps for a window it holds itself; every other
// goes to the page that asked, through the answer registry (answer_registry.h).

#include <cstdint>

#include "platform/window_messages.h"

// "RequestUserInfo": true when the answer is the friends page's own (the main frame hands it to
// the page); otherwise it goes to the page that asked. A window that does not exist (handle 0)
// owns no answer.
bool IsFriendsPageAnswer(uint32_t sid, platform::HWND friendsPage);

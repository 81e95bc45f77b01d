#pragma once
// The status line of the user's own state, shown in the top view and as the tray tip:
// the user id, "(" nickname "),  状态: " when there is a nickname, the state's name, and
// ",  级别: " with the level's title when the level is 0 or more.

#include <string>

#include "ui/core/reply_records.h"

// "" for a status without a user id (there is nothing to show).
std::string BuildOwnStatusLine(const SelfStatusInfo& status);

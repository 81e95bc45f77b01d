#pragma once
// What the tray's double click opens while a message waits for the user: the waiting messages
// the friends page hands out next. Chat messages open the sender's chat window (or go to the one
// open already) with all of them; a notice that someone added the user as a friend opens its
// pop-up.

#include <string>

class CLeftView;
struct ViewContext;

// The pop-up's caption of a friend notice.
const std::string& FriendNoticeCaption();

// Takes the next waiting messages from the left view's friends page and opens them; false when
// none waited.
bool OpenWaitingMessages(const ViewContext& context, CLeftView& left);

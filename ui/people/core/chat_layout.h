#pragma once
// Where the chat window's controls go, in client pixels, for its four layouts: the log pane
// hidden or shown, and both panes (conversation above input) or the input pane alone. The
// buttons keep their pictures' sizes; the panes take the rest of the window's width and height.

#include "ui/core/pixel_rect.h"

struct ChatButtonSizes {
  PixelSize addFriend;
  PixelSize browse;
  PixelSize log;
  PixelSize mode;
  PixelSize send;
};

struct ChatLayout {
  PixelRect addFriend;  // also where the hidden information button stands
  PixelRect browse;
  PixelRect conversation;  // empty in the input-only layout
  PixelRect input;
  PixelRect log;  // the log button
  PixelRect mode;
  PixelRect send;
  PixelRect logPane;  // empty while the log is hidden
};

// The height the log pane adds to the window when it is shown.
inline constexpr int kChatLogPaneExtra = 150;

ChatLayout LayOutChat(PixelSize client, bool logShown, bool inputOnly, const ChatButtonSizes& buttons);

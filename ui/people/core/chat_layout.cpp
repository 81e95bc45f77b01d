/*
 * Computes every rectangle from the client size alone, measuring the upper controls against a
 * height that leaves out the log pane, so showing the log in a window made taller by that amount
 * leaves them in place.
 */
#include "ui/people/core/chat_layout.h"

ChatLayout LayOutChat(PixelSize client, bool logShown, bool inputOnly, const ChatButtonSizes& buttons) {
  const int w = client.width;
  const int h = client.height;
  // With h = 600 and the log shown, hx is 450: the conversation spans 123 to 257, the input 262 to
  // 392, and the log pane 430 to 570.
  const int hx = logShown ? h - kChatLogPaneExtra : h;
  ChatLayout layout;
  layout.addFriend = PixelRect::FromSize(25, 95, buttons.addFriend.width, buttons.addFriend.height);
  layout.browse = PixelRect::FromSize(w - 30 - buttons.browse.width, 95, buttons.browse.width, buttons.browse.height);
  if (inputOnly) {
    // Halving twice drops an odd pixel, as the two-pane split does, so the input ends at the same
    // height in both modes while the log is hidden.
    const int height = logShown ? h - 333 : h / 2 + h / 2 - 181;
    layout.input = PixelRect::FromSize(10, 123, w - 20, height);
  } else {
    layout.conversation = PixelRect::FromSize(10, 123, w - 20, hx / 2 - 91);
    layout.input = PixelRect::FromSize(10, hx / 2 + 37, w - 20, hx / 2 - 95);
  }
  layout.log = PixelRect::FromSize(25, hx - 30 - buttons.log.height, buttons.log.width, buttons.log.height);
  layout.mode = PixelRect::FromSize(45 + buttons.log.width, hx - 30 - buttons.mode.height, buttons.mode.width,
                                    buttons.mode.height);
  layout.send = PixelRect::FromSize(w - 30 - buttons.send.width, hx - 30 - buttons.send.height, buttons.send.width,
                                    buttons.send.height);
  if (logShown) layout.logPane = PixelRect::FromSize(10, h - 170, w - 20, 140);
  return layout;
}

#pragma once
// The desktop program's message boxes go through this small interface: the plain boxes the
// bindings and windows show (a caption, a text and an OK button) and the questions a window asks
// (OK and Cancel, or Yes and No) whose answer it needs. The program shows its skinned message
// box over the main window (ui/skin/skin_msg_boxes.h), handed to the UI thread on the way
// (ui/link/message_box_sink.h); tests record the boxes and answer from a script.

#include <string>

// The buttons of a box, as the skinned message box takes them.
enum BoxButtons : int {
  kBoxOk = 0,
  kBoxOkCancel = 1,
  kBoxYesNo = 2,
};

class MessageBoxSink {
 public:
  virtual ~MessageBoxSink() = default;
  // Shows one box with an OK button (GBK texts).
  virtual void ShowPlainBox(const std::string& caption, const std::string& text) = 0;
  // Shows one box with the buttons of `buttons` (a BoxButtons value) and waits until it is closed;
  // 1 when it ended with OK or Yes, else 0. On the UI thread only.
  virtual int Ask(const std::string& caption, const std::string& text, int buttons) = 0;
};

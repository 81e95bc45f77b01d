#include "ui/link/message_box_sink.h"

void UiThreadMessageBoxes::ShowPlainBox(const std::string& caption, const std::string& text) {
  if (ui_.IsCurrent()) {
    display_.ShowPlainBox(caption, text);
    return;
  }
  MessageBoxSink& display = display_;
  ui_.Post([&display, caption, text] { display.ShowPlainBox(caption, text); });
}

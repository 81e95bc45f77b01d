/*
 * Shows plain boxes one after another on the UI thread, posting those asked for elsewhere.
 */
#include "ui/link/message_box_sink.h"

#include "common/log.h"

void UiThreadMessageBoxes::ShowPlainBox(const std::string& caption, const std::string& text) {
  if (ui_.IsCurrent() && !ui_.IsDelivering()) {
    ShowInTurn(caption, text);
    return;
  }
  // The task holds this, so the sink must outlive what it has posted.
  ui_.Post([this, caption, text] { ShowInTurn(caption, text); });
}

void UiThreadMessageBoxes::ShowInTurn(std::string caption, std::string text) {
  waiting_.emplace_back(std::move(caption), std::move(text));
  // The box open now shows the others once it is closed.
  if (showing_) return;
  showing_ = true;
  // If B and C are asked for while A is open, their calls return at once and this loop shows B,
  // then C.
  while (!waiting_.empty()) {
    const std::pair<std::string, std::string> box = std::move(waiting_.front());
    waiting_.pop_front();
    display_.ShowPlainBox(box.first, box.second);
  }
  showing_ = false;
}

int UiThreadMessageBoxes::Ask(const std::string& caption, const std::string& text, int buttons) {
  if (ui_.IsCurrent() && !ui_.IsDelivering()) return display_.Ask(caption, text, buttons);
  LogDebug("Vorn: a question off the UI thread or inside a delivery is not asked: %s\n", caption.c_str());
  return 0;
}

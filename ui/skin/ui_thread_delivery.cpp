#include "ui/skin/ui_thread_delivery.h"

UiThreadDelivery::UiThreadDelivery(wxEvtHandler& loop)
    : loop_(loop), uiThread_(std::this_thread::get_id()), pump_(std::make_shared<Pump>()) {
  platform::SetThreadWakeup([this] { SchedulePump(); });
  // Whatever was queued for this thread's receivers before.
  SchedulePump();
}

UiThreadDelivery::~UiThreadDelivery() { Shutdown(); }

platform::HWND UiThreadDelivery::CreateReceiver(platform::MessageHandler handler) {
  if (!pump_->open || !IsUiThread()) return 0;
  return platform::CreateMessageReceiver(std::move(handler));
}

void UiThreadDelivery::Shutdown() {
  if (!pump_->open.exchange(false)) return;
  // Returns once no sender is inside the wake-up any more: none touches the loop afterwards.
  platform::SetThreadWakeup(nullptr);
  platform::DestroyThreadReceivers();
}

// On any thread. One pump is queued at a time; it clears the mark before it pumps, so a message
// queued while it runs (a nested loop included) queues the next one.
void UiThreadDelivery::SchedulePump() {
  if (pump_->scheduled.exchange(true)) return;
  loop_.CallAfter([pump = pump_] {
    pump->scheduled = false;
    if (pump->open) platform::PumpMessages(0);
  });
}

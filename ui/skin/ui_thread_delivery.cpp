#include "ui/skin/ui_thread_delivery.h"

#include <optional>
#include <string>
#include <utility>

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include "common/log.h"

// Writes a modal window that opens while a delivered message is handled to the console.
class UiThreadDelivery::ModalWatch : public wxModalDialogHook {
 public:
  explicit ModalWatch(const UiThreadDelivery& delivery) : delivery_(delivery) { Register(); }
  ~ModalWatch() override { Unregister(); }
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;

 protected:
  int Enter(wxDialog* dialog) override {
    if (delivery_.Delivering()) {
      LogPrintf("Vorn: a modal window opened while a message from another thread was handled: \"%s\"",
                dialog->GetTitle().utf8_str().data());
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  const UiThreadDelivery& delivery_;
};

namespace {

// Counts a delivery in progress on the UI thread for as long as it lives.
class DeliveryScope {
 public:
  explicit DeliveryScope(int& depth) : depth_(depth) { ++depth_; }
  ~DeliveryScope() { --depth_; }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

UiThreadDelivery::UiThreadDelivery(wxEvtHandler& loop)
    : loop_(loop),
      uiThread_(std::this_thread::get_id()),
      state_(std::make_shared<Pump>()),
      modalWatch_(std::make_unique<ModalWatch>(*this)) {
  state_->loop = &loop_;
  platform::SetThreadWakeup([this] { SchedulePump(); });
  // Whatever was queued for this thread's receivers before.
  SchedulePump();
}

UiThreadDelivery::~UiThreadDelivery() { Shutdown(); }

platform::HWND UiThreadDelivery::CreateReceiver(platform::MessageHandler handler) {
  if (!state_->open || !IsUiThread()) return 0;
  return platform::CreateMessageReceiver(std::move(handler));
}

platform::HWND UiThreadDelivery::CreateQueuedReceiver(platform::MessageHandler handler,
                                                      std::shared_ptr<MessageInbox> inbox, MessageCopier copy) {
  if (!state_->open || !IsUiThread()) return 0;
  auto run = std::make_shared<platform::MessageHandler>(std::move(handler));
  return platform::CreateAnyThreadReceiver([pump = state_, inbox = std::move(inbox), run, copy = std::move(copy),
                                            ui = uiThread_](platform::UINT message, platform::WPARAM wParam,
                                                            platform::LPARAM lParam) -> platform::LRESULT {
    if (std::this_thread::get_id() == ui) return inbox->IsOpen() ? (*run)(message, wParam, lParam) : 0;
    std::optional<CopiedMessage> copied = copy(message, wParam, lParam);
    if (!copied) return 0;
    const MessageInbox::Pushed pushed = inbox->Push(std::move(*copied));
    if (pushed.firstDrop) {
      LogPrintf("Vorn: the window falls behind the messages of other threads; those beyond %zu MB waiting are dropped",
                MessageInbox::kMaxBytes >> 20);
    }
    if (pushed.schedule) ScheduleInbox(pump, inbox, run);
    return 0;
  });
}

void UiThreadDelivery::Shutdown() {
  {
    std::lock_guard<std::mutex> guard(state_->openLock);
    if (!state_->open) return;
    state_->open = false;
  }
  // Returns once no sender is inside the wake-up any more: none touches the loop afterwards.
  platform::SetThreadWakeup(nullptr);
  platform::DestroyThreadReceivers();
}

// On any thread. One pump is queued at a time; it clears the mark before it pumps, so a message
// queued while it runs (a nested loop included) queues the next one.
void UiThreadDelivery::SchedulePump() {
  if (state_->scheduled.exchange(true)) return;
  loop_.CallAfter([pump = state_] {
    pump->scheduled = false;
    if (!pump->open) return;
    DeliveryScope delivering(pump->delivering);
    platform::PumpMessages(0);
  });
}

void UiThreadDelivery::ScheduleInbox(const std::shared_ptr<Pump>& pump, const std::shared_ptr<MessageInbox>& inbox,
                                     const std::shared_ptr<platform::MessageHandler>& handler) {
  std::lock_guard<std::mutex> guard(pump->openLock);
  if (!pump->open) return;
  pump->loop->CallAfter([pump, inbox, handler] { RunInbox(pump, inbox, handler); });
}

void UiThreadDelivery::RunInbox(const std::shared_ptr<Pump>& pump, const std::shared_ptr<MessageInbox>& inbox,
                                const std::shared_ptr<platform::MessageHandler>& handler) {
  if (!pump->open) return;
  const auto end = std::chrono::steady_clock::now() + kSliceMs;
  {
    DeliveryScope delivering(pump->delivering);
    while (std::optional<CopiedMessage> next = inbox->Pop()) {
      (*handler)(next->message, next->wParam, next->lParam);
      if (std::chrono::steady_clock::now() < end) continue;
      // The rest at the next turn, after the input and drawing that waited meanwhile.
      ScheduleInbox(pump, inbox, handler);
      return;
    }
  }
  const MessageInbox::Drops drops = inbox->TakeDrops();
  if (drops.count != 0) {
    LogPrintf("Vorn: %llu messages of other threads (%llu bytes) were dropped while the window fell behind",
              static_cast<unsigned long long>(drops.count), static_cast<unsigned long long>(drops.bytes));
  }
}

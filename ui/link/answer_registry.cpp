#include "ui/link/answer_registry.h"

#include <utility>

struct AnswerRegistry::Ticket::Shared {
  struct Entry {
    AnswerReceiver* receiver = nullptr;
    unsigned subscriptions = 0;
  };
  std::map<uint32_t, Entry> receivers;
};

AnswerRegistry::Ticket::Ticket(Ticket&& other) noexcept
    : shared_(std::move(other.shared_)), id_(std::exchange(other.id_, 0)) {}

AnswerRegistry::Ticket& AnswerRegistry::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    Reset();
    shared_ = std::move(other.shared_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void AnswerRegistry::Ticket::Reset() {
  if (id_ == 0) return;
  const uint32_t id = std::exchange(id_, 0);
  if (const std::shared_ptr<Shared> shared = shared_.lock()) shared->receivers.erase(id);
  shared_.reset();
  // Whatever is still sent to the handle is refused from now on.
  platform::DestroyMessageReceiver(id);
}

AnswerRegistry::AnswerRegistry(const UiMessageTable& messages, MakeWindow makeWindow)
    : messages_(messages), makeWindow_(std::move(makeWindow)), shared_(std::make_shared<Shared>()) {}

AnswerRegistry::~AnswerRegistry() = default;

AnswerRegistry::Ticket AnswerRegistry::Register(AnswerReceiver& receiver, unsigned subscriptions) {
  if (!makeWindow_) return {};
  // The window's handler holds the registry weakly and only the number it reads, so a message
  // that comes after the registry or the registration is gone finds nothing to call.
  const std::weak_ptr<Shared> weak = shared_;
  const platform::UINT peerVersion = messages_[UiMessage::OnOtherUserMsg];
  auto id = std::make_shared<uint32_t>(0);
  const platform::HWND window = makeWindow_(
      [weak, id, peerVersion](platform::UINT message, platform::WPARAM, platform::LPARAM lParam) -> platform::LRESULT {
        if (message != peerVersion || lParam == 0) return 0;
        const std::shared_ptr<Shared> shared = weak.lock();
        if (!shared) return 0;
        const auto it = shared->receivers.find(*id);
        if (it == shared->receivers.end()) return 0;
        it->second.receiver->OnPeerVersion(ParsePeerVersion(*reinterpret_cast<const std::string*>(lParam)));
        return 0;
      });
  if (window == 0) return {};
  *id = window;
  shared_->receivers[window] = Shared::Entry{&receiver, subscriptions};
  return Ticket(shared_, window);
}

template <typename Call>
bool AnswerRegistry::Deliver(uint32_t id, Call call) {
  if (id == 0) return false;
  const auto it = shared_->receivers.find(id);
  if (it == shared_->receivers.end()) return false;
  // The receiver may end its registration (and go) while it handles the answer: nothing of the
  // entry is touched after the call.
  call(*it->second.receiver);
  return true;
}

bool AnswerRegistry::DeliverDirList(uint32_t id, std::string answer) {
  return Deliver(id, [&](AnswerReceiver& r) { r.OnDirList(std::move(answer)); });
}

bool AnswerRegistry::DeliverDirListBusy(uint32_t id, const std::string& answer) {
  return Deliver(id, [&](AnswerReceiver& r) { r.OnDirListBusy(answer); });
}

bool AnswerRegistry::DeliverUserInfo(uint32_t id, const std::vector<UserInfoItem>& users) {
  return Deliver(id, [&](AnswerReceiver& r) { r.OnUserInfo(users); });
}

bool AnswerRegistry::DeliverFoundUsers(uint32_t id, const std::vector<UserInfoItem>& users) {
  return Deliver(id, [&](AnswerReceiver& r) { r.OnFoundUsers(users); });
}

bool AnswerRegistry::DeliverFileMd5(uint32_t id, const std::string& answer) {
  return Deliver(id, [&](AnswerReceiver& r) { r.OnFileMd5(answer); });
}

bool AnswerRegistry::DeliverPeerVersion(uint32_t id, const BrocastPeerInfo& peer) {
  return Deliver(id, [&](AnswerReceiver& r) { r.OnPeerVersion(peer); });
}

void AnswerRegistry::DeliverServiceStatus(const std::vector<UploadItem>& items, int kind) {
  std::vector<uint32_t> ids;
  for (const auto& [id, entry] : shared_->receivers) {
    if (entry.subscriptions & kServiceStatus) ids.push_back(id);
  }
  // Each is looked up again: an earlier receiver may have ended a later one's registration.
  for (uint32_t id : ids) Deliver(id, [&](AnswerReceiver& r) { r.OnServiceStatus(items, kind); });
}

bool AnswerRegistry::IsLive(uint32_t id) const { return shared_->receivers.count(id) != 0; }

size_t AnswerRegistry::Count() const { return shared_->receivers.size(); }

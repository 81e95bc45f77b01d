/*
 * Keeps a byte balance for each address and decides from it whether a send may go now. Received
 * creates an entry and raises its credit, and TrySpend charges against that credit until the entry
 * is shown. Showing comes from MarkShown, or from the sequence ProbeDue, TrySpendProbe,
 * ConfirmProbe, which share the entry's number and user. Public methods take the lock themselves,
 * while Find, Touch and ForgetQuietLocked expect it held.
 */
#include "service/node/address_budget.h"

#include <algorithm>
#include <vector>

AddressBudget::AddressBudget(const platform::Clock& clock) : clock_(clock), random_(std::random_device{}()) {}

uint64_t AddressBudget::Key(const NetAddress& address) {
  return (static_cast<uint64_t>(address.HostIp()) << 16) | address.HostPort();
}

AddressBudget::Entry* AddressBudget::Find(uint64_t key) {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

AddressBudget::Entry& AddressBudget::Touch(uint64_t key, int64_t now) {
  if (Entry* entry = Find(key)) return *entry;
  if (entries_.size() >= kMaxAddresses) ForgetQuietLocked(now);
  if (entries_.size() >= kMaxAddresses) {
    // Full of addresses heard from lately (a flood of sources): the quietest quarter goes.
    std::vector<std::pair<int64_t, uint64_t>> byHeard;
    byHeard.reserve(entries_.size());
    for (const auto& [address, entry] : entries_) byHeard.emplace_back(entry.heardMs, address);
    // A full table of 8192 loses 2048 entries. Pairs compare by heardMs first, so nth_element
    // gathers the quietest before the cut without a full sort.
    const auto cut = byHeard.begin() + static_cast<std::ptrdiff_t>(byHeard.size() / 4);
    std::nth_element(byHeard.begin(), cut, byHeard.end());
    for (auto it = byHeard.begin(); it != cut; ++it) entries_.erase(it->second);
  }
  Entry& entry = entries_[key];
  entry.heardMs = now;
  return entry;
}

void AddressBudget::Received(const NetAddress& from, size_t bytes) {
  const int64_t now = clock_.NowMs();
  std::lock_guard<std::mutex> guard(lock_);
  Entry& entry = Touch(Key(from), now);
  entry.received += bytes;
  entry.heardMs = now;
}

void AddressBudget::Spent(const NetAddress& to, size_t bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  // An address without an entry stays without one: sending alone never takes a place in the table.
  if (Entry* entry = Find(Key(to))) entry->sent += bytes;
}

bool AddressBudget::TrySpend(const NetAddress& to, size_t bytes, size_t keep) {
  std::lock_guard<std::mutex> guard(lock_);
  Entry* entry = Find(Key(to));
  // With 100 bytes received and none sent, the limit is 300: 250 bytes pass with keep 40 but not
  // with keep 60. Only bytes is charged; keep is merely tested.
  if (entry == nullptr || (!entry->shown && !Fits(*entry, bytes + keep))) return false;
  entry->sent += bytes;
  return true;
}

uint32_t AddressBudget::ProbeDue(const NetAddress& to) {
  const int64_t now = clock_.NowMs();
  std::lock_guard<std::mutex> guard(lock_);
  Entry* entry = Find(Key(to));
  if (entry == nullptr || entry->shown) return 0;
  if (entry->probed && now - entry->probeMs < kProbeSpacingMs) return 0;
  // A number below 2^31: the packed forms read it as a signed number.
  if (entry->probe == 0) entry->probe = std::uniform_int_distribution<uint32_t>(1, 0x7FFFFFFFu)(random_);
  // The number stays the same for later probes, so a late acknowledgement of an earlier one still
  // matches.
  return entry->probe;
}

bool AddressBudget::TrySpendProbe(const NetAddress& to, uint32_t number, size_t bytes, uint32_t uid) {
  const int64_t now = clock_.NowMs();
  std::lock_guard<std::mutex> guard(lock_);
  Entry* entry = Find(Key(to));
  // The lock was free since ProbeDue, so everything is tested again. An entry forgotten and made
  // anew meanwhile has another number, or 0.
  if (entry == nullptr || entry->shown || number == 0 || entry->probe != number) return false;
  if (entry->probed && now - entry->probeMs < kProbeSpacingMs) return false;
  if (!Fits(*entry, bytes)) return false;
  entry->sent += bytes;
  entry->probed = true;
  entry->probeMs = now;
  entry->probeUid = uid;
  return true;
}

bool AddressBudget::ConfirmProbe(const NetAddress& from, uint32_t number, uint32_t uid) {
  const int64_t now = clock_.NowMs();
  std::lock_guard<std::mutex> guard(lock_);
  Entry* entry = Find(Key(from));
  if (entry == nullptr || entry->shown || !entry->probed || number == 0 || number != entry->probe) return false;
  if (uid != entry->probeUid) return false;
  entry->shown = true;
  entry->heardMs = now;
  return true;
}

void AddressBudget::MarkShown(const NetAddress& address) {
  const int64_t now = clock_.NowMs();
  std::lock_guard<std::mutex> guard(lock_);
  // May create the entry with nothing received; once shown is set, TrySpend no longer looks at the
  // balance.
  Entry& entry = Touch(Key(address), now);
  entry.shown = true;
  entry.heardMs = now;
}

bool AddressBudget::IsShown(const NetAddress& address) {
  std::lock_guard<std::mutex> guard(lock_);
  const Entry* entry = Find(Key(address));
  return entry != nullptr && entry->shown;
}

void AddressBudget::ForgetQuiet() {
  const int64_t now = clock_.NowMs();
  std::lock_guard<std::mutex> guard(lock_);
  ForgetQuietLocked(now);
}

void AddressBudget::ForgetQuietLocked(int64_t now) {
  std::erase_if(entries_, [now](const auto& item) {
    const Entry& entry = item.second;
    return now - entry.heardMs > (entry.shown ? kKeepShownMs : kKeepUnshownMs);
  });
}

size_t AddressBudget::Size() {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_.size();
}

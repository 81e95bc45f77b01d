/*
 * A queue with a running byte total and a drop counter, both kept in step with the entries. A
 * reader is meant to call Empty(), then Front(), then PopFront(); the last two do not check for an
 * empty list.
 */
#include "service/command/pending_ui_list.h"

#include <utility>

#include "common/log.h"
#include "platform/clock.h"

PendingUiList::~PendingUiList() { ReportDrops(); }

void PendingUiList::Add(std::string text, bool storable) {
  DropExpired();
  // Counted before the move below, which may leave the text empty.
  bytes_ += text.size();
  entries_.push_back({std::move(text), storable, clock_.NowMs()});
  // The new text can itself be dropped: one longer than 1,048,576 bytes pushes out every older
  // text and then goes too, which is why the loop also tests for an empty list.
  while (!entries_.empty() && (entries_.size() > kMaxTexts || bytes_ > kMaxBytes)) {
    bytes_ -= entries_.front().text.size();
    entries_.pop_front();
    ++dropped_;
  }
}

bool PendingUiList::Empty() {
  DropExpired();
  return entries_.empty();
}

const std::string& PendingUiList::Front() { return entries_.front().text; }

void PendingUiList::PopFront() {
  bytes_ -= entries_.front().text.size();
  entries_.pop_front();
}

std::vector<std::string> PendingUiList::Texts() {
  DropExpired();
  std::vector<std::string> texts;
  for (const Entry& entry : entries_) texts.push_back(entry.text);
  return texts;
}

std::vector<std::string> PendingUiList::StorableTexts() {
  // No expiry pass is needed, since only entries that are not storable expire.
  std::vector<std::string> texts;
  for (const Entry& entry : entries_) {
    if (entry.storable) texts.push_back(entry.text);
  }
  return texts;
}

void PendingUiList::ReportDrops() {
  if (dropped_ == 0) return;
  LogPrintf(
      "AdminServer: %llu texts for the user interface were dropped while none was connected "
      "(the pending list keeps at most %zu texts and %zu bytes)",
      static_cast<unsigned long long>(dropped_), kMaxTexts, kMaxBytes);
  dropped_ = 0;
}

void PendingUiList::DropExpired() {
  const int64_t now = clock_.NowMs();
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Expired entries may stand between storable ones, so the whole list is walked. They are not
    // counted as drops.
    if (!it->storable && now - it->queuedMs >= kMemoryOnlyKeepMs) {
      bytes_ -= it->text.size();
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

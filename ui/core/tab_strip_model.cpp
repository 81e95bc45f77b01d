/*
 * Keeps the open pages in tab order behind a mutex, as raw pointers that it does not delete
 * itself. Closing takes two stages: Close removes a page from the list and names its successor,
 * then DeleteTabPage destroys it, holding the key's lock if it has a search key. The remaining
 * functions work out layout, tab width, addresses and titles from their arguments.
 */
#include "ui/core/tab_strip_model.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/core/gbk_scan.h"

SearchLockTable::Lock SearchLockTable::LockFor(SearchKey key) {
  std::lock_guard<std::mutex> guard(mutex_);
  // A new key gets an empty entry here, filled while the mutex is held, so two threads asking at
  // once receive the same lock.
  Lock& lock = locks_[key];
  if (!lock) lock = std::make_shared<CSectionLock>();
  return lock;
}

void SearchLockTable::Forget(SearchKey key) {
  std::lock_guard<std::mutex> guard(mutex_);
  locks_.erase(key);
}

size_t SearchLockTable::Size() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return locks_.size();
}

int TabStripModel::Count() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<int>(pages_.size());
}

TabPage* TabStripModel::At(int index) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(index)] : nullptr;
}

int TabStripModel::IndexOf(const TabPage* page) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() || !page ? -1 : static_cast<int>(it - pages_.begin());
}

TabPage* TabStripModel::FindBySearchKey(SearchKey key) const {
  // Pages without a search also answer 0, so this key would match the first of them.
  if (key == 0) return nullptr;
  std::lock_guard<std::mutex> guard(mutex_);
  for (TabPage* page : pages_) {
    // Called with mutex_ held, so a page's GetSearchKey must not call back into the model's
    // locking methods.
    if (page->GetSearchKey() == key) return page;
  }
  return nullptr;
}

int TabStripModel::Insert(int index, TabPage* page) {
  std::lock_guard<std::mutex> guard(mutex_);
  index = std::clamp(index, 0, static_cast<int>(pages_.size()));
  pages_.insert(pages_.begin() + index, page);
  return index;
}

TabStripModel::Closing TabStripModel::Close(int index) {
  Closing closing;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (index < 0 || index >= static_cast<int>(pages_.size())) return closing;
    closing.page = pages_[static_cast<size_t>(index)];
    pages_.erase(pages_.begin() + index);
    // With three tabs, closing 1 or 2 gives nextIndex 1; closing a sole tab gives -1 and a null
    // next page.
    const int left = static_cast<int>(pages_.size());
    // The following neighbour now stands at index; else the preceding one.
    closing.nextIndex = index < left ? index : index - 1;
    closing.next = closing.nextIndex >= 0 ? pages_[static_cast<size_t>(closing.nextIndex)] : nullptr;
    closing.nowEmpty = left == 0;
  }
  // Both comparisons must come before active_ and status_ are overwritten below.
  closing.wasActive = closing.page == active_;
  closing.wasStatusPage = closing.page == status_;
  active_ = closing.next;
  if (closing.wasStatusPage) status_ = nullptr;
  return closing;
}

void DeleteTabPage(SearchLockTable& locks, TabPage* page, const std::function<void(TabPage*)>& destroy) {
  // Read before destroy, because Forget needs the key after the page is gone.
  const SearchKey key = page->GetSearchKey();
  if (key == 0) {
    destroy(page);
    return;
  }
  // This copy keeps the lock alive through Forget, and the inner block releases it before the
  // table drops it.
  const SearchLockTable::Lock lock = locks.LockFor(key);
  {
    CCritSecGuard hold(*lock);
    destroy(page);
  }
  locks.Forget(key);
}

StripRects LayOutStrip(int width, int height, int firstTabLeft) {
  constexpr int kBar = 18;
  constexpr int kInset = 3;  // the frame's two pixels and one more
  StripRects rects;
  rects.tabBar = {0, 0, width, kBar};
  rects.pageArea = {firstTabLeft, kBar, width, height};
  rects.pageInner = {firstTabLeft + kInset, kBar + kInset, width - kInset, height - kInset};
  rects.leftMargin = {0, kBar, firstTabLeft, height};
  return rects;
}

int FitTabWidth(int rowWidth, int count, int cap, int reserve) {
  if (count < 1) return -1;
  // A row of 500 with reserve 5 gives three tabs 165 each; two tabs would get 247 and are held to
  // the cap of 172.
  const int width = (rowWidth - reserve) / count;
  return cap != -1 && width > cap ? cap : width;
}

std::string NormalizePageAddress(const std::string& address, int kind) {
  // Leaves early so that the title never gets the peer prefix, even with kind 0.
  if (address == ServiceStatusTitle()) return address;
  std::string normal = address;
  if (StartsWithNoCase(normal, "vorn://")) normal.replace(0, 7, "vorn://");
  if (kind == kPeerFolderPage && normal.compare(0, 7, "vorn://") != 0) normal = "vorn://" + normal;
  return normal;
}

std::string RecommendationPagePath(const std::string& programDir) {
  return platform::JoinPath(programDir, "History\\tj1.html");
}

std::string PageTabTitle(const std::string& address, const std::string& programDir) {
  return address == RecommendationPagePath(programDir) ? GBK("个性化推荐") : address;
}

const std::string& ServiceStatusTitle() { return GBK("对外服务状态"); }

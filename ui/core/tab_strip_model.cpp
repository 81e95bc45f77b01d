#include "ui/core/tab_strip_model.h"

#include "common/gbk_text.h"

SearchLockTable::Lock SearchLockTable::LockFor(SearchKey key) {
  std::lock_guard<std::mutex> guard(mutex_);
  Lock& lock = locks_[key];
  if (!lock) lock = std::make_shared<std::recursive_mutex>();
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

int TabStripModel::Count() const { return static_cast<int>(pages_.size()); }
TabPage* TabStripModel::At(int) const { return nullptr; }
int TabStripModel::IndexOf(const TabPage*) const { return -1; }
TabPage* TabStripModel::FindBySearchKey(SearchKey) const { return nullptr; }
int TabStripModel::Insert(int, TabPage*) { return -1; }
TabStripModel::Closing TabStripModel::Close(int) { return {}; }
int FitTabWidth(int, int, int, int) { return -1; }
std::string NormalizePageAddress(const std::string& address, int) { return address; }
std::string PageTabTitle(const std::string& address, const std::string&) { return address; }
std::string RecommendationPagePath(const std::string& programDir) { return programDir; }
const std::string& ServiceStatusTitle() { return GBK("对外服务状态"); }

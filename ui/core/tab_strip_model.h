#pragma once
// The page strip of the right pane apart from its windows: the six kinds of page, the list of
// pages in tab order with the page shown and the one service-status page, which tab is shown
// after a close, the common tab width, and the address and tab text a page is opened with.
//
// The list is changed on the UI thread only; a search worker looks a page up by its search key
// from its own thread (FindBySearchKey) while holding that key's lock from a SearchLockTable, and
// the strip deletes a search page only under the same lock, so a worker never uses a page that
// is being deleted.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/core/pixel_rect.h"
#include "ui/core/section_lock.h"

// The kinds of page, as the callers pass them.
enum PageKind : int {
  kPeerFolderPage = 0,     // a peer's shared folder, "vorn://" + peer number [+ path]
  kSearchResultsPage = 1,  // the results of a file search
  kServiceStatusPage = 2,  // "对外服务状态": who downloads from this node and who queues
  kWebPage = 3,            // a web page or local file in the embedded browser
  kTextPage = 4,           // a text
  kPostPage = 5,           // a web page opened by a form post, never shown
};

// Identifies one search: a search page's key never matches another page, and keys are not
// reused while the strip lives. 0 is no search.
using SearchKey = uint64_t;

// What the model needs of a page.
class TabPage {
 public:
  virtual ~TabPage() = default;
  virtual int GetPageKind() const = 0;
  // The key of a search-results page; 0 for every other page.
  virtual SearchKey GetSearchKey() const = 0;
};

// One lock per search key, shared by the strip and the search workers (held with a
// CCritSecGuard).
class SearchLockTable {
 public:
  using Lock = std::shared_ptr<CSectionLock>;
  // The key's lock, made when there is none yet.
  Lock LockFor(SearchKey key);
  // Drops the table's hold on the key's lock (a holder keeps its copy).
  void Forget(SearchKey key);
  size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::map<SearchKey, Lock> locks_;
};

class TabStripModel {
 public:
  int Count() const;
  // null out of range.
  TabPage* At(int index) const;
  // -1 when absent.
  int IndexOf(const TabPage* page) const;
  // Any thread: the first page with that search key, null when none (or for key 0).
  TabPage* FindBySearchKey(SearchKey key) const;

  // Puts the page at index (clamped to 0 .. Count()); answers where it went.
  int Insert(int index, TabPage* page);

  // The page shown (or the post page opened last); null when none.
  TabPage* Active() const { return active_; }
  void SetActive(TabPage* page) { active_ = page; }
  // The one service-status page; null while it is not open.
  TabPage* StatusPage() const { return status_; }
  void SetStatusPage(TabPage* page) { status_ = page; }
  // The tab selected before the last change.
  int PreviousSelection() const { return previous_; }
  void SetPreviousSelection(int index) { previous_ = index; }

  struct Closing {
    TabPage* page = nullptr;  // taken out of the list (the caller deletes it); null: nothing closed
    int nextIndex = -1;       // the tab shown next: the following one, else the preceding one
    TabPage* next = nullptr;  // its page, null when no tab is left
    bool wasActive = false;   // the closed page was the page shown
    bool wasStatusPage = false;
    bool nowEmpty = false;
  };
  // Takes the page at index out of the list and makes the following page (else the preceding
  // one) the active page. Out of range: nothing changes and page is null.
  Closing Close(int index);

 private:
  mutable std::mutex mutex_;  // guards pages_ against the search workers' lookups
  std::vector<TabPage*> pages_;
  TabPage* active_ = nullptr;
  TabPage* status_ = nullptr;
  int previous_ = 0;
};

// Deletes a page the strip has taken out of its list (destroy does it): a search page only while
// holding its key's lock, so that a worker that found the page before it left the list is done
// with it first; the key's lock then leaves the table. A worker holding a key's lock must not
// wait for the UI thread.
void DeleteTabPage(SearchLockTable& locks, TabPage* page, const std::function<void(TabPage*)>& destroy);

// The strip's parts in its client area: the tab row (18 rows high), the framed page area under
// it, where page windows sit inside its 2-pixel frame, and the margin left of the page area,
// which starts where the first tab starts (firstTabLeft; 0 without tabs).
struct StripRects {
  PixelRect tabBar;
  PixelRect pageArea;
  PixelRect pageInner;
  PixelRect leftMargin;
};
StripRects LayOutStrip(int width, int height, int firstTabLeft);

// The common tab width for count tabs in a row rowWidth wide: (rowWidth - reserve) / count, at
// most cap (-1: no cap); -1 when count is below 1.
int FitTabWidth(int rowWidth, int count, int cap = 172, int reserve = 5);

// The address a page is opened with: "vorn://" written in any case becomes lower case, and a
// peer's folder (kind 0) gets "vorn://" in front when it lacks it. The status page's own name
// "对外服务状态" stays as it is.
std::string NormalizePageAddress(const std::string& address, int kind);
// The tab text of a page opened with that (normalised) address: "个性化推荐" for the
// recommendation page programDir + "History\tj1.html" (compared exactly; the page the
// recommendation run writes), else the address.
std::string PageTabTitle(const std::string& address, const std::string& programDir);
// The recommendation page of the program folder, as a path.
std::string RecommendationPagePath(const std::string& programDir);

// The service-status page's address and tab text "对外服务状态" (GBK).
const std::string& ServiceStatusTitle();

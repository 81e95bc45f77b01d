/*
 * Runs the page of a peer's folder: a link becomes a visit, the peer is asked for the listing, and
 * its parts become rows. Navigate resets the visit and asks through AskShown, which limits the
 * requests open at one peer. Answers enter by OnListing, TakeListing or OnBusy, and also settle
 * their entry in asked_, which may let a waiting folder be asked for. The visit number keeps a
 * listing parsed for an earlier visit out of the rows. While the host is told a tick is needed,
 * AskAgainIfDue has to be called for retries to happen.
 */
#include "ui/files/core/dir_browser.h"

#include <algorithm>
#include <cstdint>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "ui/core/download_paths.h"
#include "ui/core/file_category.h"
#include "ui/core/file_icons.h"
#include "ui/core/gbk_scan.h"
#include "ui/core/link_checks.h"
#include "ui/files/core/list_link_paths.h"
#include "ui/core/number_text.h"
#include "ui/core/reply_parsers.h"
#include "ui/core/size_time_text.h"

using uixml::XmlGetValue;

namespace {

constexpr char kScheme[] = "vorn://";
constexpr size_t kSchemeLength = 7;

bool EndsWithSlash(const std::string& text) { return !text.empty() && text.back() == '/'; }

// The scheme written "vorn://" when the first seven characters spell it in any case.
void LowerScheme(std::string& link) {
  if (StartsWithNoCase(link, kScheme)) link.replace(0, kSchemeLength, kScheme);
}

// The comparison minds case, so LowerScheme has to run first.
bool HasScheme(const std::string& link) { return link.compare(0, kSchemeLength, kScheme) == 0; }

std::string NoticeText(const std::string& badFiles) {
  return GBK("OrvikVorn系统提示：该用户有") + (badFiles.empty() ? std::string("0") : badFiles) +
         GBK("个可能敏感的文件被过滤");
}

// Entries are what the peer lists; the home page, notice and up rows are fixed ones that are
// neither counted nor downloaded.
bool IsEntry(const DirRow& row) { return row.kind == DirRowKind::kFolder || row.kind == DirRowKind::kFile; }

int RowImage(const DirRow& row) {
  switch (row.kind) {
    case DirRowKind::kHomePage:
      return FileIconIndex(8);
    case DirRowKind::kNotice:
      return 6;
    case DirRowKind::kUp:
    case DirRowKind::kFolder:
      return FileIconIndex(kFileCategoryFolder);
    case DirRowKind::kFile:
      // A file's extension is held without its dot, which the lookup by name gets back here.
      return row.item.extension.empty() ? FileIconIndex(0) : FileIconIndexForName("." + row.item.extension);
    default:
      return -1;
  }
}

// The table stands in the order of the column indexes, since the position in it is the index
// CellText is called with.
RecordList<DirRow, DirRowId>::Columns DirColumns() {
  // The size, type and owner sort by their numbers; the type, MD5, owner and exact size are hidden.
  const struct {
    std::string title;
    int width;
    int sortKind;
  } columns[kDirColumnCount] = {
      {GBK("文件名"), 360, kSortText},   {GBK("后缀名"), 70, kSortText},   {GBK("路径"), 250, kSortText},
      {GBK("大小"), 80, kSortSize},      {GBK("类型"), 0, kSortInteger},   {"md5", 0, kSortText},
      {GBK("发布时间"), 160, kSortText}, {GBK("对方ID"), 0, kSortInteger}, {GBK("精确大小"), 0, kSortText},
  };
  RecordList<DirRow, DirRowId>::Columns bound;
  for (int column = 0; column < kDirColumnCount; ++column) {
    const auto& c = columns[column];
    // The index is captured by value because the function is called long after the loop has ended.
    bound.push_back(
        {c.title, c.width, c.sortKind, [column](const DirRow& row) { return DirBrowser::CellText(row, column); }});
  }
  return bound;
}

}  // namespace

// A row is identified by its number within the visit, not by its name, so rows with equal names
// stay apart.
DirBrowser::DirBrowser(ListModel& model, DirBrowserHost& host, const platform::Clock& clock)
    : model_(model),
      host_(host),
      clock_(clock),
      rows_(
          model, DirColumns(), [](const DirRow& row) { return DirRowId{row.number}; }, RowImage) {}

std::string DirBrowser::CellText(const DirRow& row, int column) {
  const DirListItem& item = row.item;
  switch (column) {
    case kDirColName:
      return item.fileName;
    case kDirColExtension:
      return item.extension;
    case kDirColPath:
      return item.path;
    case kDirColSize:
      // A folder has no size of its own to show.
      return row.kind == DirRowKind::kFile ? FormatFileSize(item.size) : std::string();
    case kDirColType:
      return row.kind == DirRowKind::kNotice ? std::string() : std::to_string(item.typeCode);
    case kDirColMd5:
      return item.md5;
    case kDirColTime:
      return item.time;
    case kDirColOwner:
      // A fixed row shows an owner only after TakeShownListing found one in the listing's first
      // entry.
      return IsEntry(row) || row.ownerShown ? ToString(item.ownerUid) : std::string();
    case kDirColExactSize:
      return IsEntry(row) ? std::to_string(item.size) : std::string();
    default:
      return {};
  }
}

std::string DirBrowser::NormalLink(const std::string& link) {
  std::string normal = link;
  if (!EndsWithSlash(normal)) normal += "/";
  // A scheme in capitals is rewritten rather than prefixed a second time.
  LowerScheme(normal);
  if (!HasScheme(normal)) normal.insert(0, kScheme);
  // The peer's id as its answers write it ("vorn://010002/" is 10002's root).
  UserId uid;
  std::string path;
  if (ParseVornLink(normal, uid, path) && uid.IsSet()) normal = kScheme + ToString(uid) + path;
  return normal;
}

// Starts a new visit, also when the same folder is opened again. asked_ is left alone on purpose:
// requests for the folder left still hold their places at the peer until they are answered or
// taken for lost.
void DirBrowser::Navigate(const std::string& link, bool fromHistory) {
  const std::string previous = current_;
  // The folder left is asked for no more, and the status line's word that its peer was busy goes.
  StopAskingAgain();
  ClearBusyText();
  busyAnswers_ = 0;
  current_ = NormalLink(link);
  rows_.Clear();
  nextNumber_ = 0;
  // What still waits of the folder left is not for this visit.
  waiting_.reset();
  nextEntry_ = 0;
  // From here on a listing handed in with an earlier visit number adds no rows, even if it is for
  // this same folder.
  ++visit_;
  partsTaken_ = 0;
  partsAnnounced_ = 0;
  namesShown_.Clear();
  UserId peer;
  std::string folder;
  ShownFolder(peer, folder);
  // A link without a peer id asks for nothing and records no visit, but it still enters the
  // history and is shown.
  if (peer.IsSet()) {
    host_.RecordVisit(kScheme + ToString(peer) + folder, peer);
    AskShown();
  }
  // GoBack and GoForward have moved the links themselves, so they must not be recorded again. A
  // newly opened link ends the forward list, which led on from the folder just left.
  if (!fromHistory && !previous.empty()) {
    back_.push_back(previous);
    forward_.clear();
  }
  host_.ShowLink(link);
}

void DirBrowser::ShownFolder(UserId& peer, std::string& folder) const {
  std::string peerText;
  ParseLinkPath(current_, peerText, folder);
  peer = UserId{StringToULong(peerText)};
}

// With A and B in back_ and C shown, this opens B, leaves A in back_ and puts C at the front of
// forward_. The link is copied before the pop, and current_ is saved before Navigate overwrites
// it.
bool DirBrowser::GoBack() {
  if (back_.empty()) return false;
  const std::string link = back_.back();
  back_.pop_back();
  forward_.push_front(current_);
  Navigate(link, true);
  return true;
}

// The mirror of GoBack: the front of forward_ is the folder left last.
bool DirBrowser::GoForward() {
  if (forward_.empty()) return false;
  const std::string link = forward_.front();
  forward_.pop_front();
  back_.push_back(current_);
  Navigate(link, true);
  return true;
}

// Goes in as a history move so that the folder does not become its own predecessor in back_.
void DirBrowser::Reload() {
  if (!current_.empty()) Navigate(current_, true);
}

UserId DirBrowser::PeerUid() const {
  UserId uid;
  std::string path;
  return ParseVornLink(current_, uid, path) ? uid : UserId();
}

std::string DirBrowser::HomePageAddress(const std::string& uidText) const {
  return host_.HomePageRoot() + "homepage.jsp?vornid=" + uidText + "&sbj=" + ToString(host_.OwnUid());
}

std::string DirBrowser::CountText(size_t files) { return GBK("成功,共") + std::to_string(files) + GBK("个文件，右键"); }

std::string DirBrowser::EmptyText() { return GBK("成功, 没有共享文件。"); }

std::string DirBrowser::BusyWaitText() { return GBK("对方忙，稍后自动重试"); }

std::string DirBrowser::BusyGivenUpText() { return GBK("对方忙，请稍后刷新"); }

// "/a/b/" gives "/a/" and "/a/" gives "/": the search starts before the trailing slash. Paths of
// at most one character come back unchanged, which also keeps size() - 2 from wrapping below zero.
std::string DirBrowser::ParentPathText(const std::string& path) {
  if (path.size() <= 1) return path;
  const size_t slash = path.rfind('/', path.size() - 2);
  return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

// Uses up the next number of the visit, which is the row's id in the list; Navigate restarts it at
// 0 once the rows are cleared.
DirRow DirBrowser::NextRow(DirRowKind kind, const std::string& name) {
  DirRow row;
  row.kind = kind;
  row.number = nextNumber_++;
  row.item.fileName = name;
  return row;
}

DirRow DirBrowser::HomePageRow(const std::string& uidText) {
  DirRow row = NextRow(DirRowKind::kHomePage, GBK("该站点主页-发表评论，离线浏览，资源交易, 更多.."));
  row.item.extension = ".html";
  row.item.path = HomePageAddress(uidText);
  row.item.typeCode = kFileCategoryFolder;
  return row;
}

// Shows the home page row ahead of any listing. TakeShownListing then finds one row and goes on
// with the notice instead of adding a second one.
void DirBrowser::AddHomePageRow(const std::string& uidText) {
  if (rows_.Size() == 0) rows_.Put(HomePageRow(uidText));
}

bool DirBrowser::IsShownFolder(const std::string& uidText, std::string path) const {
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  std::string candidate = uidText + path;
  LowerScheme(candidate);
  std::string current = current_;
  LowerScheme(current);
  if (!current.empty()) {
    if (EndsWithSlash(current) && !EndsWithSlash(candidate)) {
      candidate += "/";
    } else if (!EndsWithSlash(current) && EndsWithSlash(candidate)) {
      candidate.pop_back();
    }
    if (HasScheme(current) && !HasScheme(candidate)) candidate.insert(0, kScheme);
  }
  return !current.empty() && candidate == current;
}

// Reads only the reply and no state of the page, which is why TakeListing is given the visit
// separately.
DirListing DirBrowser::ParseListing(const std::string& reply) {
  DirListing listing;
  listing.uidText = XmlGetValue(reply, "UID");
  listing.path = XmlGetValue(reply, "Path");
  listing.badFileNum = XmlGetValue(reply, "BadFileNum");
  listing.total = StringToULong(XmlGetValue(reply, "Total"));
  listing.items = ParseDirList(reply);
  return listing;
}

bool DirBrowser::OnListing(const std::string& reply) {
  const std::string uidText = XmlGetValue(reply, "UID");
  const std::string path = XmlGetValue(reply, "Path");
  // Another folder's listing is not parsed; it only ends its asking.
  if (!IsShownFolder(uidText, path)) {
    NoteAnswer(uidText, path, StringToULong(XmlGetValue(reply, "Total")), false);
    return false;
  }
  if (!TakeListing(ParseListing(reply), visit_)) return false;
  // Puts the whole part in at once; after an empty listing nothing waits and the call does
  // nothing.
  PutEntries(SIZE_MAX);
  return true;
}

bool DirBrowser::OnBusy(const std::string& reply) {
  const std::string uidText = XmlGetValue(reply, "UID");
  const std::string path = XmlGetValue(reply, "Path");
  bool taken = false;
  // A listing that began to come is being answered; a busy answer that came again while the
  // folder waits counts once, and one while its asking waits for a place is of an earlier asking.
  if (PeerUid().IsSet() && IsShownFolder(uidText, path) && partsTaken_ == 0 && !AskAgainWaiting() && !waitsForPlace_ &&
      busyAnswers_ <= kBusyAnswers) {
    taken = true;
    // Once past kBusyAnswers the count stays there, and the check above ignores further busy
    // answers until Navigate sets it back to 0.
    if (++busyAnswers_ > kBusyAnswers) {
      LogDebug("Vorn: the peer of %s stays busy, not asked again\n", current_.c_str());
      host_.SetStatusText(BusyGivenUpText());
    } else {
      // The current answer is left out of the count, so the first wait is 3 seconds, then 6, 12
      // and 24, and 30 from the fifth on.
      const int64_t wait = busylisting::WaitAfter(busyAnswers_ - 1);
      LogDebug("Vorn: the peer of %s is busy, asked again in %lld ms\n", current_.c_str(),
               static_cast<long long>(wait));
      askAgainAtMs_ = clock_.NowMs() + wait;
      FollowTick();
      host_.SetStatusText(BusyWaitText());
    }
    busyShown_ = true;
  }
  // Done for any folder's busy answer: a refused request gives its place back, which the shown
  // folder may be waiting for.
  NoteAnswer(uidText, path, 0, true);
  return taken;
}

void DirBrowser::AskAgainIfDue() {
  // A place can also come free because a request is taken for lost, which no answer reports, so
  // each tick tries again.
  if (waitsForPlace_) {
    AskShown();
    return;
  }
  if (!AskAgainWaiting() || clock_.NowMs() < askAgainAtMs_) return;
  // The due time is cleared before asking, or OnBusy would take the next busy answer for a repeat
  // and not count it.
  StopAskingAgain();
  LogDebug("Vorn: %s asked for again after its peer was busy\n", current_.c_str());
  AskShown();
}

// Asks the peer for the shown folder, or leaves it waiting when other folders of that peer hold
// all the places. Lost requests are dropped first so that they hold none.
void DirBrowser::AskShown() {
  UserId peer;
  std::string folder;
  ShownFolder(peer, folder);
  const int64_t now = clock_.NowMs();
  std::erase_if(asked_, [now](const Asked& asked) { return asked.lostAtMs <= now; });
  // Asked for again, a folder takes its earlier asking's place: the peer answers the newer
  // request in the place of the older that waits, and the answers are alike.
  const auto same = [&](const Asked& asked) { return asked.peer == peer && asked.folder == folder; };
  const size_t others = std::count_if(asked_.begin(), asked_.end(),
                                      [&](const Asked& asked) { return asked.peer == peer && !same(asked); });
  // The folder's own earlier request is not among the others, so reloading is not held up by it.
  if (others >= kAskedAtOnce) {
    if (!waitsForPlace_) LogDebug("Vorn: %s waits for a listing of its peer to end\n", current_.c_str());
    waitsForPlace_ = true;
    FollowTick();
    return;
  }
  waitsForPlace_ = false;
  FollowTick();
  std::erase_if(asked_, same);
  if (!host_.RequestListing(peer, folder)) {
    // Nothing is on its way: the status line no longer says an asking comes.
    ClearBusyText();
    host_.ReportRequestFailed();
    return;
  }
  // Entered only when the request went out. The part counts stay 0 until the first answer, and the
  // time frees the place if none comes.
  asked_.push_back({peer, folder, 0, 0, now + kListingLostMs});
}

// Settles one answer against the open requests, whichever folder is shown. A busy answer ends its
// request at once; a listing ends it with its last part. An answer that matches no open request
// changes nothing.
void DirBrowser::NoteAnswer(const std::string& uidText, std::string path, uint32_t total, bool busy) {
  const UserId peer{StringToULong(uidText)};
  path = NormalFolderPath(std::move(path));
  const auto found = std::find_if(asked_.begin(), asked_.end(),
                                  [&](const Asked& asked) { return asked.peer == peer && asked.folder == path; });
  if (found == asked_.end()) return;
  if (!busy) {
    // The first part fixes how many are expected, and a total of 0 counts as 1. With 3 announced,
    // two parts only renew the time and the third ends the request.
    if (found->parts++ == 0) found->announced = std::max<uint32_t>(total, 1);
    found->lostAtMs = clock_.NowMs() + kListingLostMs;
  }
  if (!busy && found->parts < found->announced) return;
  asked_.erase(found);
  // Comes last because AskShown changes asked_ itself.
  if (waitsForPlace_) AskShown();
}

// Tells the host only when the need for a tick changes, so it may be called freely, but after the
// retry time or the waiting flag has been set.
void DirBrowser::FollowTick() {
  const bool needed = AskAgainWaiting() || waitsForPlace_;
  if (needed == ticking_) return;
  ticking_ = needed;
  host_.AskAgainTickNeeded(needed);
}

void DirBrowser::ClearBusyText() {
  // Only a busy text put up by this page is wiped; an entry count in the status line stays.
  if (!busyShown_) return;
  busyShown_ = false;
  host_.SetStatusText("");
}

void DirBrowser::StopAskingAgain() {
  // -1 stands for no retry being due.
  askAgainAtMs_ = -1;
  waitsForPlace_ = false;
  FollowTick();
}

bool DirBrowser::TakeListing(DirListing listing, uint64_t visit) {
  // Copied because the listing is moved away below, while NoteAnswer needs these afterwards.
  const std::string uidText = listing.uidText;
  const std::string path = listing.path;
  const uint32_t total = listing.total;
  const bool taken = TakeShownListing(std::move(listing), visit);
  // Whatever its visit, the part counts towards the end of its asking.
  NoteAnswer(uidText, path, total, false);
  return taken;
}

// Checks that a part belongs to this visit and is new, adds the fixed rows that are still missing,
// and leaves the entries in waiting_ for PutEntries. False means the part was dropped and the rows
// are unchanged.
bool DirBrowser::TakeShownListing(DirListing listing, uint64_t visit) {
  if (visit != visit_ || !IsShownFolder(listing.uidText, listing.path)) return false;
  // The total of the visit's first part holds for all its parts; later totals are not looked at
  // here.
  if (partsTaken_ == 0) partsAnnounced_ = std::max<uint32_t>(listing.total, 1);
  if (partsTaken_ >= partsAnnounced_) {
    LogDebug("Vorn: a part of %s beyond the %u announced is dropped\n", current_.c_str(), partsAnnounced_);
    return false;
  }
  // Checked before the part is counted, so a repeated part does not use up the place of one still
  // to come.
  if (!namesShown_.TakePart(listing.items)) {
    LogDebug("Vorn: a part of %s came again, dropped\n", current_.c_str());
    return false;
  }
  ++partsTaken_;
  // The listing is coming: the folder is not asked again, and its count follows the last entries.
  StopAskingAgain();
  ClearBusyText();
  // Listings of one visit go in in the order they came.
  PutEntries(SIZE_MAX);
  const std::vector<DirListItem>& items = listing.items;
  const std::string refPath = items.empty() ? std::string() : items.front().path;
  // The fixed rows name the listing's peer as their owner, when it lists anything.
  const auto ownedBy = [&items](DirRow row) {
    row.ownerShown = !items.empty();
    if (!items.empty()) row.item.ownerUid = items.front().ownerUid;
    return row;
  };
  ListModel::Batch batch(model_);
  // Room for the entries at once: a folder of many thousand entries would otherwise grow the
  // list's arrays and its texts' buffers a quarter at a time, copying them over and over.
  size_t textBytes = 0;
  for (const DirListItem& item : items) {
    textBytes += item.fileName.size() + item.extension.size() + item.path.size() + item.md5.size() + item.time.size();
  }
  // Besides the name, digest and time, about three numbers a row (size, exact size, owner).
  model_.Reserve(items.size() + 3, items.size() * 5, textBytes + items.size() * 24);
  // The row count tells which fixed rows are there: a later part finds them and its own
  // predecessor's entries, and goes straight on to its entries.
  if (rows_.Size() == 0) rows_.Put(ownedBy(HomePageRow(listing.uidText)));
  if (rows_.Size() == 1) rows_.Put(NextRow(DirRowKind::kNotice, NoticeText(listing.badFileNum)));
  // Entries of the root have the path "/", so a root with entries gets no up row. An empty listing
  // has no entry to tell its path from and gets the row in any case.
  if ((rows_.Size() == 2 && refPath.size() > 1) || items.empty()) {
    DirRow up = ownedBy(NextRow(DirRowKind::kUp, GBK("向上 ../")));
    up.item.path = ParentPathText(refPath);
    up.item.typeCode = kFileCategoryFolder;
    rows_.Put(std::move(up));
  }
  if (items.empty()) {
    host_.SetStatusText(EmptyText());
    return true;
  }
  // The earlier part was put in completely above, so nothing that waits is overwritten. After this
  // move, items must not be used.
  waiting_ = std::make_unique<DirListing>(std::move(listing));
  nextEntry_ = 0;
  return true;
}

// Puts in at most maxRows of the waiting entries and returns true while more remain: 250 entries
// taken by 100 end at 100, 200 and 250, with true, true and false.
bool DirBrowser::PutEntries(size_t maxRows) {
  if (!waiting_) return false;
  std::vector<DirListItem>& items = waiting_->items;
  // The limit is cut to what remains before it is added, so SIZE_MAX cannot overflow the sum.
  const size_t end = nextEntry_ + std::min(maxRows, items.size() - nextEntry_);
  std::vector<DirRow> slice;
  slice.reserve(end - nextEntry_);
  for (; nextEntry_ < end; ++nextEntry_) {
    DirRow row;
    row.kind = items[nextEntry_].typeCode == kFileCategoryFolder ? DirRowKind::kFolder : DirRowKind::kFile;
    row.number = nextNumber_++;
    // The entry moves into its record: the listing's room goes back a slice at a time.
    row.item = std::move(items[nextEntry_]);
    slice.push_back(std::move(row));
  }
  rows_.Put(std::move(slice));
  if (nextEntry_ < items.size()) return true;
  waiting_.reset();
  nextEntry_ = 0;
  // Counted over the whole list because a folder may come in several parts: after 500 and then 200
  // entries the text says 700.
  size_t entries = 0;
  for (int row = 0; row < model_.RowCount(); ++row)
    if (const DirRow* record = RecordAt(row); record && IsEntry(*record)) ++entries;
  host_.SetStatusText(CountText(entries));
  return false;
}

DirRowKind DirBrowser::KindAt(int row) const {
  const DirRow* record = RecordAt(row);
  return record ? record->kind : DirRowKind::kNone;
}

std::string DirBrowser::ParentLink() const {
  // The link without its trailing "/", cut after its last "/"; the root stays itself.
  return NormalizeVornLink(current_);
}

// The link of a folder row has no trailing slash here; SelectedFolderLink adds it. For a row
// without a record the result is the shown folder itself.
std::string DirBrowser::RowLink(int row) const {
  if (KindAt(row) == DirRowKind::kUp) return ParentLink();
  const DirRow* record = RecordAt(row);
  std::string link = current_;
  if (!EndsWithSlash(link)) link += "/";
  return record ? link + record->item.fileName : link;
}

// Looks at the first selected row only, and gives an empty link when that row leads to no other
// folder.
std::string DirBrowser::SelectedFolderLink() const {
  const std::vector<int> selected = model_.SelectedRows();
  if (selected.empty() || current_.empty()) return {};
  const int row = selected.front();
  const DirRowKind kind = KindAt(row);
  if (kind == DirRowKind::kUp) {
    const std::string parent = ParentLink();
    // The root is its own parent, so going up from it gives no link.
    return parent == current_ ? std::string() : parent;
  }
  if (kind != DirRowKind::kFolder) return {};
  return RowLink(row) + "/";
}

PopupMenuModel DirBrowser::ContextMenu() const {
  PopupMenuModel menu;
  menu.AddCommand(kDownloadNow, GBK("立即下载"));
  menu.AddCommand(kChat, GBK("聊天"));
  menu.AddCommand(kAddFriend, GBK("添加好友"));
  menu.AddCommand(kBrowseHomePage, GBK("浏览对方主页"));
  menu.AddSeparator();
  menu.AddCommand(kEnterFolder, GBK("进入远程文件夹"));
  menu.AddCommand(kOpenInNewPage, GBK("在新窗口中打开"));
  menu.AddSeparator();
  menu.AddCommand(kSortByName, GBK("按文件名排序"));
  menu.AddCommand(kSortByMirrors, GBK("按镜像数排序"));
  menu.AddCommand(kSortBySize, GBK("按文件大小排序"));
  menu.AddCommand(kSortByExtension, GBK("按文件后缀排序"));
  menu.AddCommand(kSortByTime, GBK("按发布时间排序"));
  menu.AddSeparator();
  menu.AddCommand(kViewLargeIcons, GBK("显示缩略图"));
  menu.AddCommand(kViewSmallIcons, GBK("显示小图标"));
  menu.AddCommand(kViewList, GBK("显示列表"));
  menu.AddCommand(kViewDetails, GBK("显示详细信息"));
  menu.AddSeparator();
  menu.AddCommand(kProperties, GBK("属性"));

  const std::vector<int> selected = model_.SelectedRows();
  std::vector<int> grayed;
  // Only commands that act on the selected rows are grayed. Chat, adding a friend and the home
  // page concern the peer and stay enabled even with nothing selected.
  if (selected.empty()) {
    grayed = {kDownloadNow, kEnterFolder, kOpenInNewPage, kProperties};
  } else if (selected.size() > 1) {
    grayed = {kEnterFolder, kOpenInNewPage, kProperties};
  } else {
    const DirRowKind kind = KindAt(selected.front());
    if (kind == DirRowKind::kUp) {
      grayed = {kDownloadNow, kEnterFolder, kOpenInNewPage, kProperties};
    } else if (kind != DirRowKind::kFolder) {
      grayed = {kEnterFolder, kOpenInNewPage};
      // The home page and the notice are no files to download.
      if (kind != DirRowKind::kFile) grayed.insert(grayed.end(), {kDownloadNow, kProperties});
    }
  }
  for (int id : grayed) menu.SetEnabled(id, false);
  return menu;
}

DownloadPropertiesRequest DirBrowser::PropertiesRequest(int row, const std::string& saveFolder) const {
  DownloadPropertiesRequest request;
  request.origin = DownloadOrigin::kPeerFolder;
  request.saveFolder = saveFolder;
  request.mirrorCount = 1;
  request.sources = {RowLink(row)};
  const DirRow* record = RecordAt(row);
  // Without a record the request still carries the save folder and the shown folder's link as its
  // source.
  if (!record) return request;
  request.fileName = record->item.fileName;
  request.sizeText = CellText(*record, kDirColSize);
  request.dateText = record->item.time;
  request.md5 = record->item.md5;
  request.directory = record->kind == DirRowKind::kFolder;
  // The size as a signed 32-bit number: a file of 2 GiB or more gives none (the size text's).
  request.exactSize = IsEntry(*record) ? static_cast<int32_t>(record->item.size) : 0;
  return request;
}

std::optional<DownloadRequest> DirBrowser::DownloadInto(int row, const std::string& folder, int32_t retries) const {
  const DirRow* record = RecordAt(row);
  // Only entries can be downloaded; for the fixed rows there is no request.
  if (!record || !IsEntry(*record)) return std::nullopt;
  // The name comes from the peer, so it is not simply joined to the folder; when no path comes
  // back, the row gives no request.
  const std::optional<std::string> local = ConfinedChildPath(folder, record->item.fileName);
  if (!local) return std::nullopt;
  DownloadRequest request;
  request.sources = {RowLink(row)};
  request.localPath = *local;
  // The exact size, not the rounded size text.
  request.size = record->item.size;
  request.md5 = record->item.md5;
  request.retries = retries;
  // The source link of a folder looks like that of a file, so this flag is what tells them apart.
  request.directory = record->kind == DirRowKind::kFolder;
  return request;
}

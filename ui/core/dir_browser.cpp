/*
 * Walks one peer's shared folders and turns the listings that arrive into rows of a list model.
 * Navigate sets the folder shown, clears the rows and asks the host for the listing. OnListing
 * does the rest in one call; in steps, ParseListing reads the reply, TakeListing checks it against
 * the folder and visit shown and puts in the fixed rows, and PutEntries moves the waiting entries
 * into rows. Navigate advances the visit number, so TakeListing can refuse a listing parsed for an
 * earlier visit. Links, the menu and download requests are read back from the rows.
 */
#include "ui/core/dir_browser.h"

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
#include "ui/core/list_link_paths.h"
#include "ui/core/number_text.h"
#include "ui/core/reply_parsers.h"
#include "ui/core/size_time_text.h"

using uixml::XmlGetValue;

namespace {

constexpr char kScheme[] = "vorn://";
// Must stay the length of kScheme without its terminator; the replacement and the comparison below
// both count on it.
constexpr size_t kSchemeLength = 7;
constexpr char kFolderType[] = "128";

bool EndsWithSlash(const std::string& text) { return !text.empty() && text.back() == '/'; }

// The scheme written "vorn://" when the first seven characters spell it in any case.
void LowerScheme(std::string& link) {
  if (StartsWithNoCase(link, kScheme)) link.replace(0, kSchemeLength, kScheme);
}

// Case counts here, so callers run LowerScheme first. A link shorter than the scheme compares
// unequal.
bool HasScheme(const std::string& link) { return link.compare(0, kSchemeLength, kScheme) == 0; }

std::string NoticeText(const std::string& badFiles) {
  return GBK("OrvikVorn系统提示：该用户有") + (badFiles.empty() ? std::string("0") : badFiles) +
         GBK("个可能敏感的文件被过滤");
}

int EntryImage(const DirListItem& item) {
  // A folder keeps the folder icon even when its name has an extension. Extensions are stored
  // without the dot, which the lookup by name gets put back.
  if (item.typeCode == kFileCategoryFolder) return FileIconIndex(kFileCategoryFolder);
  return item.extension.empty() ? FileIconIndex(0) : FileIconIndexForName("." + item.extension);
}

}  // namespace

DirBrowser::DirBrowser(ListModel& model, DirBrowserHost& host) : model_(model), host_(host) {
  struct Column {
    std::string title;
    int width;
  };
  // Each column goes in at the current end, so this order must be that of DirColumn. Columns of
  // width 0 still hold text: PropertiesRequest and DownloadInto read the digest and the exact size
  // from them.
  const Column columns[kDirColumnCount] = {
      {GBK("文件名"), 360}, {GBK("后缀名"), 70},    {GBK("路径"), 250}, {GBK("大小"), 80},    {GBK("类型"), 0},
      {"md5", 0},           {GBK("发布时间"), 160}, {GBK("对方ID"), 0}, {GBK("精确大小"), 0},
  };
  for (const Column& column : columns) model_.InsertColumn(model_.ColumnCount(), column.title, column.width);
}

std::string DirBrowser::NormalLink(const std::string& link) {
  std::string normal = link;
  if (!EndsWithSlash(normal)) normal += "/";
  // A scheme in capitals is rewritten rather than prefixed a second time.
  LowerScheme(normal);
  if (!HasScheme(normal)) normal.insert(0, kScheme);
  // The peer's id as its answers write it ("vorn://010002/" is 10002's root).
  uint32_t uid = 0;
  std::string path;
  if (ParseVornLink(normal, uid, path) && uid != 0) normal = kScheme + std::to_string(uid) + path;
  return normal;
}

void DirBrowser::Navigate(const std::string& link, bool fromHistory) {
  // Copied before current_ changes, because the history needs the folder being left.
  const std::string previous = current_;
  // Set before the request goes out, since replies are matched against it.
  current_ = NormalLink(link);
  model_.DeleteAllRows();
  // What still waits of the folder left is not for this visit.
  waiting_.reset();
  nextEntry_ = 0;
  // A listing parsed for an earlier visit is refused by this number even when the same folder is
  // shown again.
  ++visit_;
  partsTaken_ = 0;
  partsAnnounced_ = 0;
  namesShown_.Clear();
  std::string peerText, folder;
  ParseLinkPath(current_, peerText, folder);
  const uint32_t peer = StringToULong(peerText);
  // Without a peer id nothing is recorded or asked for; the list stays empty, but the histories
  // and the shown link still change.
  if (peer != 0) {
    host_.RecordVisit(kScheme + std::to_string(peer) + folder, peer);
    if (!host_.RequestListing(peer, folder)) host_.ReportRequestFailed();
  }
  // The first visit has no previous folder to keep. A new destination ends the forward path, while
  // steps and Reload pass true and leave both histories alone.
  if (!fromHistory && !previous.empty()) {
    back_.push_back(previous);
    forward_.clear();
  }
  host_.ShowLink(link);
}

// With A and B behind and C shown, a step back leaves A behind, shows B and puts C in front of the
// forward links. The current link must be stored before Navigate overwrites it. GoForward mirrors
// this.
bool DirBrowser::GoBack() {
  if (back_.empty()) return false;
  const std::string link = back_.back();
  back_.pop_back();
  forward_.push_front(current_);
  Navigate(link, true);
  return true;
}

bool DirBrowser::GoForward() {
  if (forward_.empty()) return false;
  const std::string link = forward_.front();
  forward_.pop_front();
  back_.push_back(current_);
  Navigate(link, true);
  return true;
}

void DirBrowser::Reload() {
  if (!current_.empty()) Navigate(current_, true);
}

uint32_t DirBrowser::PeerUid() const {
  uint32_t uid = 0;
  std::string path;
  return ParseVornLink(current_, uid, path) ? uid : 0;
}

std::string DirBrowser::HomePageAddress(const std::string& uidText) const {
  return host_.HomePageRoot() + "homepage.jsp?vornid=" + uidText + "&sbj=" + std::to_string(host_.OwnUid());
}

std::string DirBrowser::CountText(size_t files) { return GBK("成功,共") + std::to_string(files) + GBK("个文件，右键"); }

std::string DirBrowser::EmptyText() { return GBK("成功, 没有共享文件。"); }

std::string DirBrowser::ParentPathText(const std::string& path) {
  if (path.size() <= 1) return path;
  // The search starts one before the last character so that a closing "/" is not the one found: in
  // "/music/pop/" (11 characters) it starts at 9 and finds the "/" at 6. The length test above
  // keeps the subtraction from wrapping.
  const size_t slash = path.rfind('/', path.size() - 2);
  return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

int DirBrowser::AppendRow(DirRowKind kind, const std::string& name, int image) {
  const int row = model_.InsertRow(model_.RowCount(), name, image);
  model_.SetData(row, static_cast<uintptr_t>(kind));
  return row;
}

void DirBrowser::AddHomePageRow(const std::string& uidText) {
  // Either the peer's information or the first listing may come first; whichever is second finds
  // the row and adds nothing.
  if (model_.RowCount() != 0) return;
  const int row =
      AppendRow(DirRowKind::kHomePage, GBK("该站点主页-发表评论，离线浏览，资源交易, 更多.."), FileIconIndex(8));
  model_.SetText(row, kDirColExtension, ".html");
  model_.SetText(row, kDirColPath, HomePageAddress(uidText));
  model_.SetText(row, kDirColType, kFolderType);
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

// Uses no member of the browser, so the result can be kept and given to TakeListing later, with
// the visit number it was asked under.
DirListing DirBrowser::ParseListing(const std::string& reply) {
  DirListing listing;
  listing.uidText = XmlGetValue(reply, "UID");
  listing.path = XmlGetValue(reply, "Path");
  listing.badFileNum = XmlGetValue(reply, "BadFileNum");
  listing.total = StringToULong(XmlGetValue(reply, "Total"));
  listing.items = ParseDirList(reply);
  return listing;
}

// Reads just the two fields that name the folder before parsing the whole reply, then puts in all
// entries without slicing. The result is also false for a repeated part or one beyond the
// announced count.
bool DirBrowser::OnListing(const std::string& reply) {
  // Another folder's listing is not parsed.
  if (!IsShownFolder(XmlGetValue(reply, "UID"), XmlGetValue(reply, "Path"))) return false;
  if (!TakeListing(ParseListing(reply), visit_)) return false;
  PutEntries(SIZE_MAX);
  return true;
}

// True means the listing was taken, not that its entries are shown: they wait for PutEntries. A
// refused listing leaves the rows as they were.
bool DirBrowser::TakeListing(DirListing listing, uint64_t visit) {
  if (visit != visit_ || !IsShownFolder(listing.uidText, listing.path)) return false;
  // The first part fixes how many are expected, and totals in later parts are not looked at. A
  // total of 0 counts as one part.
  if (partsTaken_ == 0) partsAnnounced_ = std::max<uint32_t>(listing.total, 1);
  if (partsTaken_ >= partsAnnounced_) {
    LogDebug("Vorn: a part of %s beyond the %u announced is dropped\n", current_.c_str(), partsAnnounced_);
    return false;
  }
  if (!namesShown_.TakePart(listing.items)) {
    LogDebug("Vorn: a part of %s came again, dropped\n", current_.c_str());
    return false;
  }
  // Counted after both tests, so a dropped repeat does not use up one of the announced parts.
  ++partsTaken_;
  // Listings of one visit go in in the order they came.
  PutEntries(SIZE_MAX);
  const std::vector<DirListItem>& items = listing.items;
  const std::string refPath = items.empty() ? std::string() : items.front().path;
  const std::string refUid = items.empty() ? std::string() : std::to_string(items.front().ownerUid);
  ListModel::Batch batch(model_);
  // Room for the entries at once: a folder of many thousand entries would otherwise grow the
  // list's arrays and its texts' buffers a quarter at a time, copying them over and over.
  size_t textBytes = 0;
  for (const DirListItem& item : items) {
    textBytes += item.fileName.size() + item.extension.size() + item.path.size() + item.md5.size() + item.time.size();
  }
  // Besides the name, digest and time, about three numbers a row (size, exact size, owner).
  model_.Reserve(items.size() + 3, items.size() * 5, textBytes + items.size() * 24);
  // The row count tells which fixed rows are in: 0 adds the home page, 1 the notice, 2 the way up
  // if the path is longer than "/". A first part runs through these in turn; a later part with
  // entries finds them done.
  if (model_.RowCount() == 0) {
    AddHomePageRow(listing.uidText);
    model_.SetText(0, kDirColOwner, refUid);
  }
  if (model_.RowCount() == 1) AppendRow(DirRowKind::kNotice, NoticeText(listing.badFileNum), 6);
  // An empty listing has no entry path to tell the share's top by, so it gets the way up in either
  // case.
  if ((model_.RowCount() == 2 && refPath.size() > 1) || items.empty()) {
    const int up = AppendRow(DirRowKind::kUp, GBK("向上 ../"), FileIconIndex(kFileCategoryFolder));
    // Only text for the column: RowLink and SelectedFolderLink derive the parent from current_, so
    // the row leads up even when this path is empty.
    model_.SetText(up, kDirColPath, ParentPathText(refPath));
    model_.SetText(up, kDirColType, kFolderType);
    model_.SetText(up, kDirColOwner, refUid);
  }
  // Nothing is left waiting here, so PutEntries would not set the status line.
  if (items.empty()) {
    host_.SetStatusText(EmptyText());
    return true;
  }
  // The local items refers into listing and must not be read after this move.
  waiting_ = std::make_unique<DirListing>(std::move(listing));
  nextEntry_ = 0;
  return true;
}

// True while entries remain: 250 entries at 100 a call give true, true, false. A caller looping on
// the result must pass at least 1, since 0 makes no progress.
bool DirBrowser::PutEntries(size_t maxRows) {
  if (!waiting_) return false;
  std::vector<DirListItem>& items = waiting_->items;
  // Limiting maxRows to what is left before adding keeps SIZE_MAX from overflowing the sum.
  const size_t end = nextEntry_ + std::min(maxRows, items.size() - nextEntry_);
  {
    ListModel::Batch batch(model_);
    for (; nextEntry_ < end; ++nextEntry_) {
      DirListItem& item = items[nextEntry_];
      const bool folder = item.typeCode == kFileCategoryFolder;
      const int row = AppendRow(folder ? DirRowKind::kFolder : DirRowKind::kFile, item.fileName, EntryImage(item));
      model_.SetText(row, kDirColExtension, item.extension);
      model_.SetText(row, kDirColPath, item.path);
      // A folder has no size of its own to show.
      model_.SetText(row, kDirColSize, folder ? std::string() : FormatFileSize(item.size));
      model_.SetText(row, kDirColType, std::to_string(item.typeCode));
      model_.SetText(row, kDirColMd5, item.md5);
      model_.SetText(row, kDirColTime, item.time);
      model_.SetText(row, kDirColOwner, std::to_string(item.ownerUid));
      model_.SetText(row, kDirColExactSize, std::to_string(item.size));
      // Its texts are in the rows now: their room goes back a slice at a time, not all at the end.
      item = DirListItem();
    }
  }
  if (nextEntry_ < items.size()) return true;
  waiting_.reset();
  nextEntry_ = 0;
  size_t entries = 0;
  // Counts the rows of the whole list, not of this listing, so a folder that comes in parts shows
  // its running total. The fixed rows are left out.
  for (int row = 0; row < model_.RowCount(); ++row) {
    const DirRowKind kind = KindAt(row);
    if (kind == DirRowKind::kFolder || kind == DirRowKind::kFile) ++entries;
  }
  host_.SetStatusText(CountText(entries));
  return false;
}

DirRowKind DirBrowser::KindAt(int row) const { return static_cast<DirRowKind>(model_.Data(row)); }

std::string DirBrowser::ParentLink() const {
  // The link without its trailing "/", cut after its last "/"; the root stays itself.
  return NormalizeVornLink(current_);
}

std::string DirBrowser::RowLink(int row) const {
  if (KindAt(row) == DirRowKind::kUp) return ParentLink();
  std::string link = current_;
  if (!EndsWithSlash(link)) link += "/";
  return link + std::string(model_.Text(row, kDirColName));
}

std::string DirBrowser::SelectedFolderLink() const {
  const std::vector<int> selected = model_.SelectedRows();
  if (selected.empty() || current_.empty()) return {};
  const int row = selected.front();
  const DirRowKind kind = KindAt(row);
  if (kind == DirRowKind::kUp) {
    const std::string parent = ParentLink();
    // At the share's top the parent link is the current one, which would only reopen the same
    // folder.
    return parent == current_ ? std::string() : parent;
  }
  if (kind != DirRowKind::kFolder) return {};
  // RowLink leaves the "/" off; folder links end with one.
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
  // With several rows selected, download stays usable whatever their kinds, because DownloadInto
  // turns away the rows that are no entries.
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

// The kind is not tested here; ContextMenu grays the properties command for the fixed rows.
DownloadPropertiesRequest DirBrowser::PropertiesRequest(int row, const std::string& saveFolder) const {
  DownloadPropertiesRequest request;
  request.fileName = std::string(model_.Text(row, kDirColName));
  request.saveFolder = saveFolder;
  request.sizeText = std::string(model_.Text(row, kDirColSize));
  request.dateText = std::string(model_.Text(row, kDirColTime));
  request.mirrorCount = 1;
  request.sources = {RowLink(row)};
  request.md5 = std::string(model_.Text(row, kDirColMd5));
  request.directory = KindAt(row) == DirRowKind::kFolder;
  request.exactSize = StringToInt(std::string(model_.Text(row, kDirColExactSize)));
  return request;
}

std::optional<DownloadRequest> DirBrowser::DownloadInto(int row, const std::string& folder, int32_t retries) const {
  const DirRowKind kind = KindAt(row);
  // The fixed rows hold captions in the name column, not shared names.
  if (kind != DirRowKind::kFile && kind != DirRowKind::kFolder) return std::nullopt;
  const std::optional<std::string> local = ConfinedChildPath(folder, std::string(model_.Text(row, kDirColName)));
  if (!local) return std::nullopt;
  DownloadRequest request;
  request.sources = {RowLink(row)};
  request.localPath = *local;
  // The exact size, not the rounded size text.
  request.size = StringToULong(std::string(model_.Text(row, kDirColExactSize)));
  request.md5 = std::string(model_.Text(row, kDirColMd5));
  request.retries = retries;
  request.directory = kind == DirRowKind::kFolder;
  return request;
}

/*
 * Turns one merged search file into what its list row shows or opens: cell texts, source
 * addresses, a properties request, a download and folder addresses. SearchResultRows::Put moves
 * files out of the set into records, and the column functions built by Columns call SearchRowCell
 * on those records. ShowsFile and ShowsSources decide how much of an incomplete file is used, so
 * cells, requests and downloads leave out the same parts. Addresses handed out for requests and
 * downloads pass through NormalScheme, and DirectoryRowAddress looks for the scheme in that
 * lower-case form.
 */
#include "ui/link/search_result_rows.h"

#include <algorithm>
#include <cstdio>

#include "common/gbk_text.h"
#include "ui/core/download_paths.h"
#include "ui/core/file_category.h"
#include "ui/core/list_sort.h"
#include "ui/core/name_lists.h"
#include "ui/core/size_time_text.h"

namespace {

constexpr char kVornScheme[] = "vorn://";
constexpr size_t kVornSchemeLength = 7;

// "vorn://" written in any case at the start becomes lower case.
std::string NormalScheme(std::string url) {
  if (url.size() < kVornSchemeLength) return url;
  for (size_t i = 0; i < kVornSchemeLength; ++i) {
    const char c = url[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kVornScheme[i]) return url;
  }
  url.replace(0, kVornSchemeLength, kVornScheme);
  return url;
}

}  // namespace

const std::vector<SearchColumnSpec>& SearchResultColumns() {
  // The place in this list is the column number that SearchResultColumn, Columns and SearchRowCell
  // use, so a title moved here without its enum value would head another column's cells.
  static const std::vector<SearchColumnSpec> columns = {
      {" 序号 ", 50}, {" 文件名 ", 120},  {"文件信息", 80}, {"手机下载", 80}, {" 种子", 40},   {"大小", 55},
      {" 类型 ", 40}, {" 发布日期 ", 60}, {" 来源 ", 250},  {" md5 ", 0},     {"精确大小", 0},
  };
  return columns;
}

int SearchResultSortKind(int column) {
  if (column == kResultSize) return kSortSize;
  if (column == kResultNumber || column == kResultMirrors) return kSortInteger;
  return kSortText;
}

namespace {

SearchResultRows::Rows::Columns Columns() {
  SearchResultRows::Rows::Columns columns;
  const std::vector<SearchColumnSpec>& specs = SearchResultColumns();
  for (size_t i = 0; i < specs.size(); ++i) {
    const int column = static_cast<int>(i);
    columns.push_back({InternGbkLiteral(specs[i].title), specs[i].width, SearchResultSortKind(column),
                       [column](const SearchResultRecord& row) { return SearchRowCell(row, column); }});
  }
  return columns;
}

}  // namespace

namespace {

// A row shows its file only when the file has a name and a time; its sources only when it has
// an MD5 too.
bool ShowsFile(const SearchResultItem& item) { return !item.name.empty() && !item.time.empty(); }
bool ShowsSources(const SearchResultItem& item) { return ShowsFile(item) && !item.md5.empty(); }

// A "|" follows each address, the last one too: two sources give "a|b|", none gives an empty text.
std::string SourcesText(const std::vector<std::string>& sources) {
  std::string text;
  for (const std::string& url : sources) text += url + "|";
  return text;
}

}  // namespace

std::string SearchRowCell(const SearchResultRecord& row, int column) {
  const SearchResultItem& item = row.item;
  // Answered before the file is looked at, so an incomplete row still has its number; index 0
  // shows as "1".
  if (column == kResultNumber) return std::to_string(size_t{row.index} + 1);
  if (!ShowsFile(item)) return {};
  switch (column) {
    case kResultName:
      return item.name;
    case kResultComment:
      return GBK("|评论/描述|");
    case kResultMobile:
      return GBK("|手机下载|");
    case kResultMirrors:
      return std::to_string(item.mirrorCount);
    case kResultSize:
      return FormatLargeFileSize(item.size);
    case kResultType:
      return GetFileCategoryName(item.type);
    case kResultTime:
      return item.time;
    default:
      break;
  }
  // Only the sources, MD5 and exact size columns, or an unknown column number, get this far.
  if (item.md5.empty()) return {};
  switch (column) {
    case kResultSources:
      return SourcesText(item.sources);
    case kResultMd5:
      return item.md5;
    case kResultExactSize:
      return std::to_string(item.size);
    default:
      return {};
  }
}

std::vector<std::string> SearchRowCells(const SearchResultItem& item, size_t index) {
  const SearchResultRecord row{static_cast<uint32_t>(index), item};
  std::vector<std::string> cells(kResultColumnCount);
  for (int column = 0; column < kResultColumnCount; ++column)
    cells[static_cast<size_t>(column)] = SearchRowCell(row, column);
  return cells;
}

std::list<std::string> SearchRowSources(const SearchResultRecord& row) {
  if (!ShowsSources(row.item)) return {};
  std::list<std::string> sources;
  for (const std::string& url : row.item.sources) sources.push_back(NormalScheme(url));
  return sources;
}

std::string SearchRowFirstSource(const SearchResultRecord& row) {
  if (!ShowsSources(row.item) || row.item.sources.empty()) return {};
  std::string first = NormalScheme(row.item.sources.front());
  if (!first.empty() && first.back() == '/') first.pop_back();
  return first;
}

bool IsSearchRowFolder(const SearchResultRecord& row) {
  return ShowsFile(row.item) && row.item.type == kFileCategoryFolder;
}

DownloadPropertiesRequest SearchRowPropertiesRequest(const SearchResultRecord& row, const std::string& searchWord,
                                                     const std::string& saveFolder) {
  DownloadPropertiesRequest request;
  request.origin = DownloadOrigin::kSearchResult;
  request.searchWord = searchWord;
  request.saveFolder = saveFolder;
  request.sources = SearchRowSources(row);
  request.directory = IsSearchRowFolder(row);
  const SearchResultItem& item = row.item;
  // An incomplete file leaves the fields below at their defaults; one that lacks only the MD5
  // still gets its name, size, date and mirror count.
  if (!ShowsFile(item)) return request;
  request.fileName = item.name;
  request.sizeText = FormatLargeFileSize(item.size);
  request.dateText = item.time;
  request.mirrorCount = item.mirrorCount;
  if (item.md5.empty()) return request;
  request.md5 = item.md5;
  request.exactSize = static_cast<int64_t>(item.size);
  return request;
}

std::optional<DownloadRequest> SearchRowDownload(const SearchResultRecord& row, const std::string& folder,
                                                 int32_t retries) {
  const SearchResultItem& item = row.item;
  // The name comes from a search server: it becomes a file only inside the chosen folder.
  const std::optional<std::string> path = ConfinedChildPath(folder, ShowsFile(item) ? item.name : std::string());
  // A refused path ends the download here, before a request is built; a file without a name or
  // time hands in an empty name.
  if (!path) return std::nullopt;
  DownloadRequest request;
  request.sources = SearchRowSources(row);
  request.localPath = *path;
  // The size the list shows, as bytes; a service's state later tells the file's own.
  request.size = ShowsFile(item) ? static_cast<uint32_t>(item.size) : 0;
  request.md5 = ShowsSources(item) ? item.md5 : std::string();
  request.preview = false;
  request.retries = retries;
  request.directory = IsSearchRowFolder(row);
  request.quiet = false;
  return request;
}

// The record's index serves as its row id, so ids stay distinct only while each index is put in
// once between two clears. Without an image function every row gets -1.
SearchResultRows::SearchResultRows(ListModel& model, int (*image)(const std::string& name))
    : rows_(
          model, Columns(), [](const SearchResultRecord& row) { return SearchRowId{row.index}; },
          [image](const SearchResultRecord& row) { return image ? image(row.item.name) : -1; }) {}

size_t SearchResultRows::Put(SearchResultSet& results, size_t first, size_t count) {
  // The inner min keeps the subtraction from wrapping below zero when first lies past the end.
  // With 10 files, first 8 and count 5 give end 10; first 12 gives end 12 and nothing is moved.
  const size_t end = first + std::min(count, results.items.size() - std::min(first, results.items.size()));
  if (end <= first) return std::max(first, end);
  // The set's vector keeps its length, with moved-from files left in it, so later slices use the
  // same indexes, but a slice must not be put in twice.
  std::vector<SearchResultRecord> records;
  records.reserve(end - first);
  // The files go into the rows' records: the set's room goes back a slice at a time.
  for (size_t i = first; i < end; ++i) records.push_back({static_cast<uint32_t>(i), std::move(results.items[i])});
  rows_.Put(std::move(records));
  return end;
}

std::string DirectoryRowAddress(const std::string& firstUrl) {
  const size_t slash = firstUrl.rfind('/');
  if (slash == std::string::npos) return firstUrl;
  if (slash == kVornSchemeLength - 1 && firstUrl.compare(0, kVornSchemeLength, kVornScheme) == 0) return firstUrl;
  return firstUrl.substr(0, slash + 1);
}

std::vector<std::string> SourceFolders(const std::list<std::string>& sources) {
  std::vector<std::string> folders;
  for (const std::string& url : sources) {
    std::string folder;
    SplitFolderPath(url, folder);
    folders.push_back(folder);
  }
  return folders;
}

std::string ProposedSaveFolder(const std::string& savePath, const std::string& shareRoot, const std::string& fileName) {
  // A remembered path is used as it is, without a category folder added.
  if (!savePath.empty()) return savePath;
  std::string folder = shareRoot;
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder + GetFileTypeName(fileName);
}

std::string CommentPageAddress(const std::string& webRoot, const std::string& name, const std::string& md5,
                               UserId userId) {
  // webRoot must bring its own closing slash, as the page name is put straight after it.
  return webRoot + "filenote.jsp?obj=" + name + "&md5=" + md5 + "&uid=" + ToString(userId);
}

std::string MobilePageAddress(const std::string& webRoot, const std::string& name, UserId userId) {
  return webRoot + "cellphone.jsp?obj=" + name + "&uid=" + ToString(userId);
}

FolderChoice CheckFolderChoice(size_t selected) {
  if (selected == 0) return FolderChoice::kNone;
  // Exactly 20 folders still open at once; 21 ask first.
  return selected > 20 ? FolderChoice::kAskFirst : FolderChoice::kOpen;
}

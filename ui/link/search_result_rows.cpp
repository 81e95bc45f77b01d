#include "ui/link/search_result_rows.h"

#include <algorithm>
#include <cstdio>

#include "common/gbk_text.h"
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

std::vector<std::string> SearchRowCells(const SearchResultItem& item, size_t index) {
  std::vector<std::string> cells(kResultColumnCount);
  cells[kResultNumber] = std::to_string(index + 1);
  if (item.name.empty() || item.time.empty()) return cells;
  cells[kResultName] = item.name;
  cells[kResultComment] = GBK("|评论/描述|");
  cells[kResultMobile] = GBK("|手机下载|");
  cells[kResultMirrors] = std::to_string(item.mirrorCount);
  cells[kResultSize] = FormatLargeFileSize(item.size);
  cells[kResultType] = GetFileCategoryName(item.type);
  cells[kResultTime] = item.time;
  if (item.md5.empty()) return cells;
  std::string sources;
  for (const std::string& url : item.sources) sources += url + "|";
  cells[kResultSources] = std::move(sources);
  cells[kResultMd5] = item.md5;
  cells[kResultExactSize] = std::to_string(item.size);
  return cells;
}

void FillSearchResultRows(ListModel& model, const SearchResultSet& results, int (*image)(const std::string& name)) {
  ListModel::Batch batch(model);
  model.DeleteAllRows();
  PutSearchResultRows(model, results, 0, results.items.size(), image);
}

size_t PutSearchResultRows(ListModel& model, const SearchResultSet& results, size_t first, size_t count,
                           int (*image)(const std::string& name)) {
  const size_t end = first + std::min(count, results.items.size() - std::min(first, results.items.size()));
  ListModel::Batch batch(model);
  for (size_t i = first; i < end; ++i) {
    const SearchResultItem& item = results.items[i];
    const std::vector<std::string> cells = SearchRowCells(item, i);
    const int row = model.InsertRow(model.RowCount(), cells[kResultNumber], image ? image(item.name) : -1);
    for (int column = 1; column < kResultColumnCount; ++column)
      if (!cells[static_cast<size_t>(column)].empty()) model.SetText(row, column, cells[static_cast<size_t>(column)]);
  }
  return std::max(first, end);
}

std::list<std::string> RowSourceUrls(const std::string& sourcesCell) {
  std::list<std::string> fields;
  SplitBarFields(NormalScheme(sourcesCell), fields);
  return fields;
}

std::string RowFirstUrl(const std::string& sourcesCell) {
  std::string first = NormalScheme(sourcesCell.substr(0, sourcesCell.find('|')));
  if (!first.empty() && first.back() == '/') first.pop_back();
  return first;
}

bool IsDirectoryTypeText(const std::string& typeCell) { return typeCell == GetFileCategoryName(kFileCategoryFolder); }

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
  if (!savePath.empty()) return savePath;
  std::string folder = shareRoot;
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder + GetFileTypeName(fileName);
}

std::string CommentPageAddress(const std::string& webRoot, const std::string& name, const std::string& md5,
                               uint32_t userId) {
  return webRoot + "filenote.jsp?obj=" + name + "&md5=" + md5 + "&uid=" + std::to_string(userId);
}

std::string MobilePageAddress(const std::string& webRoot, const std::string& name, uint32_t userId) {
  return webRoot + "cellphone.jsp?obj=" + name + "&uid=" + std::to_string(userId);
}

FolderChoice CheckFolderChoice(size_t selected) {
  if (selected == 0) return FolderChoice::kNone;
  return selected > 20 ? FolderChoice::kAskFirst : FolderChoice::kOpen;
}

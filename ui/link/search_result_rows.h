#pragma once
// The rows of a search result list apart from the window: each row is bound to the merged file
// it shows (SearchResultRows), whose cells, sources and folders, downloads and the addresses its
// commands open come from that record. Texts are GBK.

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/core/download_properties_request.h"
#include "ui/core/download_request.h"
#include "ui/core/list_model.h"
#include "ui/core/record_list.h"
#include "ui/link/search_results.h"

// The columns of the list.
enum SearchResultColumn : int {
  kResultNumber = 0,
  kResultName = 1,
  kResultComment = 2,  // "|评论/描述|"
  kResultMobile = 3,   // "|手机下载|"
  kResultMirrors = 4,
  kResultSize = 5,
  kResultType = 6,
  kResultTime = 7,
  kResultSources = 8,
  kResultMd5 = 9,
  kResultExactSize = 10,
  kResultColumnCount = 11,
};

struct SearchColumnSpec {
  const char* title;  // UTF-8; GBK in the list
  int width;
};
// Titles and widths; the MD5 and the exact size are hidden (width 0).
const std::vector<SearchColumnSpec>& SearchResultColumns();
// How a header click sorts each column (ListSortKind): the size by its units, the number and the
// mirror count as integers, the rest as text.
int SearchResultSortKind(int column);

// A row's record: the file and its place in the set shown (from 0).
struct SearchResultRecord {
  uint32_t index = 0;
  SearchResultItem item;
};
enum class SearchRowId : uint32_t {};

// The text of a row's cell: the number only when the file lacks a name or a time; no sources,
// MD5 or exact size when it lacks an MD5.
std::string SearchRowCell(const SearchResultRecord& row, int column);
// The cells of the file shown at row index (from 0).
std::vector<std::string> SearchRowCells(const SearchResultItem& item, size_t index);

// The file's sources as its row lists them (none without a name, time or MD5), each
// "vorn://" written in any case made lower case; the first of them without one trailing "/".
std::list<std::string> SearchRowSources(const SearchResultRecord& row);
std::string SearchRowFirstSource(const SearchResultRecord& row);
// The row shows a folder (type 128, "目录").
bool IsSearchRowFolder(const SearchResultRecord& row);
// The download-properties request of the row, proposed into saveFolder.
DownloadPropertiesRequest SearchRowPropertiesRequest(const SearchResultRecord& row, const std::string& searchWord,
                                                     const std::string& saveFolder);
// The download of the row straight into folder; nothing when its name could leave the folder.
std::optional<DownloadRequest> SearchRowDownload(const SearchResultRecord& row, const std::string& folder,
                                                 int32_t retries);

// The rows bound to their records. The set shown goes in by slices: Put moves up to count files
// of the set, from index first on, into rows after the others (one change for the window).
class SearchResultRows {
 public:
  using Rows = RecordList<SearchResultRecord, SearchRowId>;

  // Puts the columns into the model (which has none yet); image gives a file's picture by its
  // name.
  SearchResultRows(ListModel& model, int (*image)(const std::string& name));

  // Every row goes, and the sort in force with them: the next set shows in its own order.
  void Clear() { rows_.Clear(); }
  // Answers the index after the last file put in.
  size_t Put(SearchResultSet& results, size_t first, size_t count);
  // The record of the row at an index; null for none.
  const SearchResultRecord* RecordAt(int row) const { return rows_.RecordAt(row); }
  Rows& Records() { return rows_; }
  const Rows& Records() const { return rows_; }

 private:
  Rows rows_;
};
// The folder page a folder row opens: a peer's top level ("vorn://" and no "/" after it) as it
// stands, else the address cut after its last "/" (the folder that holds the entry).
std::string DirectoryRowAddress(const std::string& firstUrl);
// The folders that hold a file, one per source in order (duplicates kept).
std::vector<std::string> SourceFolders(const std::list<std::string>& sources);
// The folder a single download is proposed into: the remembered save path, else the share root
// (with a "/" at its end) followed by the file's category folder.
std::string ProposedSaveFolder(const std::string& savePath, const std::string& shareRoot, const std::string& fileName);

// The portal's comment page and mobile-download page of a file.
std::string CommentPageAddress(const std::string& webRoot, const std::string& name, const std::string& md5,
                               UserId userId);
std::string MobilePageAddress(const std::string& webRoot, const std::string& name, UserId userId);

// The site chooser's check of how many folders are selected: none is refused, more than 20 are
// opened only after a question.
enum class FolderChoice { kNone, kAskFirst, kOpen };
FolderChoice CheckFolderChoice(size_t selected);

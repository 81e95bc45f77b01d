#pragma once
// The rows of a search result list apart from the window: the cells of a merged file, the
// sources and folders read back from a row, and the addresses its commands open. Texts are GBK.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "ui/core/list_model.h"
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

// The cells of the file shown at row index (from 0): the number only when the file lacks a name
// or a time; no sources, MD5 or exact size when it lacks an MD5.
std::vector<std::string> SearchRowCells(const SearchResultItem& item, size_t index);

// Replaces the model's rows by the files of the set, in its order (one change for the window);
// image gives a file's picture by its name.
void FillSearchResultRows(ListModel& model, const SearchResultSet& results, int (*image)(const std::string& name));
// Puts up to count files of the set, from index first on, after the model's rows (one change for
// the window); answers the index after the last file put in. A fill by slices.
size_t PutSearchResultRows(ListModel& model, const SearchResultSet& results, size_t first, size_t count,
                           int (*image)(const std::string& name));

// The sources of a row from its sources cell (each closed by "|"), a "vorn://" written in any case
// made lower case.
std::list<std::string> RowSourceUrls(const std::string& sourcesCell);
// The first source without one trailing "/".
std::string RowFirstUrl(const std::string& sourcesCell);
// Type 128, shown as "目录".
bool IsDirectoryTypeText(const std::string& typeCell);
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
                               uint32_t userId);
std::string MobilePageAddress(const std::string& webRoot, const std::string& name, uint32_t userId);

// The site chooser's check of how many folders are selected: none is refused, more than 20 are
// opened only after a question.
enum class FolderChoice { kNone, kAskFirst, kOpen };
FolderChoice CheckFolderChoice(size_t selected);

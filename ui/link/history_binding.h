#pragma once
// The desktop program's binding of the history library (Kavel): one wrapper per export, looked
// up by name at every call. A missing library or export gives false (or no list) without a
// message; otherwise the export's own result.

#include <cstdint>
#include <string>
#include <vector>

#include "history/api/history_records.h"
#include "ui/link/library_module.h"

// Loads "Kavel.so" from the library folder (the install folder); when it cannot, the box "找不到历史纪录的链接库"
// (caption "警告") and false.
bool LoadKavelLibrary(LibraryModule& kavel, const std::string& libraryFolder, MessageBoxSink& boxes);
bool FreeKavelLibrary(LibraryModule& kavel);

bool KavelProfileInit(const LibraryModule& kavel, int32_t uid, const std::string& folder);
bool KavelProfileFree(const LibraryModule& kavel);
bool KavelProfileSetModifyTag(const LibraryModule& kavel, bool flag);
bool KavelProfileReLoadAll(const LibraryModule& kavel);
bool KavelProfileWriteAll(const LibraryModule& kavel);

bool KavelProfileAppBrowse(const LibraryModule& kavel, int32_t time, const std::string& url, int32_t number);
bool KavelProfileWriteBrowse(const LibraryModule& kavel);
bool KavelProfileAppDownload(const LibraryModule& kavel, int32_t time, const std::string& name, const std::string& path,
                             int32_t value1, int32_t value2);
bool KavelProfileWriteDownload(const LibraryModule& kavel);
bool KavelProfileAppQuery(const LibraryModule& kavel, int32_t time, const std::string& query);
bool KavelProfileWriteQuery(const LibraryModule& kavel);

// The list sorted newest first (browse: or by peer id), copied into out; false when there is none.
bool KavelProfileReadBrowseTime(const LibraryModule& kavel, std::vector<BrowseRecord>& out);
bool KavelProfileReadBrowseID(const LibraryModule& kavel, std::vector<BrowseRecord>& out);
bool KavelProfileReadDownloadTime(const LibraryModule& kavel, std::vector<DownloadRecord>& out);
bool KavelProfileReadQueryTime(const LibraryModule& kavel, std::vector<QueryRecord>& out);

bool KavelProfileDelBrowse(const LibraryModule& kavel, int32_t position);
bool KavelProfileDelDownload(const LibraryModule& kavel, int32_t position);
bool KavelProfileDelQuery(const LibraryModule& kavel, int32_t position);
bool KavelProfileRemoveAll(const LibraryModule& kavel);
bool KavelProfileRemoveHistoryBrowse(const LibraryModule& kavel);
bool KavelProfileRemoveHistoryDownload(const LibraryModule& kavel);
bool KavelProfileRemoveHistoryQuery(const LibraryModule& kavel);

bool KavelRecommend(const LibraryModule& kavel);

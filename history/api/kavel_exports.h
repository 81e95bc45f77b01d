#pragma once
// The exports of the history and recommendation library (Kavel), looked up by name by the
// desktop program. Texts and lists are C++ objects: the program and the library are built by one
// compiler and standard library. Every export takes the store's lock; lists are handed out as
// copies into the caller's vector.

#include <cstdint>
#include <string>
#include <vector>

#include "history/api/history_records.h"

#define KAVEL_EXPORT extern "C" __attribute__((visibility("default")))

KAVEL_EXPORT bool profileInit(int32_t uid, std::string folder);
KAVEL_EXPORT bool profileFree();
KAVEL_EXPORT bool profileSetModifyTag(bool flag);
KAVEL_EXPORT bool profileReLoadAll();
KAVEL_EXPORT bool profileWriteAll();
KAVEL_EXPORT bool profileWriteBrowse();
KAVEL_EXPORT bool profileWriteDownload();
KAVEL_EXPORT bool profileWriteQuery();
KAVEL_EXPORT bool profileAppBrowse(int32_t time, std::string url, int32_t number);
KAVEL_EXPORT bool profileAppDownload(int32_t time, std::string name, std::string path, int32_t value1, int32_t value2);
KAVEL_EXPORT bool profileAppQuery(int32_t time, std::string query);
KAVEL_EXPORT bool profileDelBrowse(int32_t position);
KAVEL_EXPORT bool profileDelDownload(int32_t position);
KAVEL_EXPORT bool profileDelQuery(int32_t position);
// Sort the store's list in place and copy it into out.
KAVEL_EXPORT bool profileReadBrowseTime(std::vector<BrowseRecord>* out);
KAVEL_EXPORT bool profileReadBrowseID(std::vector<BrowseRecord>* out);
KAVEL_EXPORT bool profileReadDownloadTime(std::vector<DownloadRecord>* out);
KAVEL_EXPORT bool profileReadQueryTime(std::vector<QueryRecord>* out);
KAVEL_EXPORT bool profileRemoveAll();
KAVEL_EXPORT bool profileRemoveHistoryBrowse();
KAVEL_EXPORT bool profileRemoveHistoryDownload();
KAVEL_EXPORT bool profileRemoveHistoryQuery();
KAVEL_EXPORT bool Recommend();

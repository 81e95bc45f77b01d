#pragma once
// The file type of a name by its extension, as the desktop program's file lists show and filter
// it: 0 other, 1 pictures, 2 music, 3 films, 4 archives, 5 documents, 6 programs, 7 source code,
// 8 web pages, 128 a folder (a name without ".").

#include <cstdint>
#include <string>

constexpr int32_t kFileCategoryFolder = 128;

int32_t GetFileCategory(const std::string& name);
// The label of a category ("类型" for 0 ... "目录" for 128); "" for any other number.
std::string GetFileCategoryName(int32_t category);
std::string GetFileTypeName(const std::string& name);

#pragma once
// Whole-file and line reads and writes of the desktop program's small text files. Paths are GBK
// texts (written with "\" or "/"). Files are read and written as text: CR LF on disk, LF in
// memory. Nothing here reports errors to the user; failures are an empty text or false.

#include <cstdint>
#include <string>

// The whole file, up to its first zero byte; "" when it cannot be opened.
std::string ReadFileToString(const std::string& path);
// Replaces the file with the text (atomically: written beside it, then renamed over it). True
// when at least one byte was written: an empty text leaves an empty file and gives false.
bool WriteStringToFile(const std::string& path, const std::string& text);
// Appends the text, creating the file when missing; true when at least one byte was written.
bool AppendStringToFile(const std::string& path, const std::string& text);
// False for the empty path; otherwise true when the path names a file or a folder.
bool FileExists(const std::string& path);

// Every line of the file followed by "\r\n"; "" for a missing file. Lines of any length are kept.
std::string ReadTextFile(const std::string& path);
// The file's bytes from offset `start` to its end, as they are on disk; "" when it cannot be opened
// or holds nothing there.
std::string ReadFileFrom(const std::string& path, uint64_t start);
// The last 51,200 bytes of the file, read in pieces of at most 1,022 characters (a line, or the
// part of a longer line that fits; CR CR LF ends a line as CR LF does); with addLineEnds each
// piece is followed by "\r\n". "" when the file is missing or cannot be opened.
std::string ReadFileTail(const std::string& path, bool addLineEnds);
// The lines of the file joined with "\n", without a final line feed; "" for a missing or empty
// file. Lines of any length are kept.
std::string ReadTextFileLines(const std::string& path);

// Deletes every file directly inside the folder; what cannot be deleted (sub-folders) is passed
// over. False when the folder cannot be listed.
bool DeleteFilesInDir(const std::string& folder);

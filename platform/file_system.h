#pragma once
// File-system calls taking the system's GBK paths. A path may be written with "\" (as the
// system's own texts write them) or "/"; both become "/" on disk, and the GBK bytes become UTF-8.
// A path that cannot be converted fails the call, it is never mangled.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The on-disk (UTF-8, "/"-separated) form of a GBK path. False when it does not convert.
bool NativePath(std::string_view gbkPath, std::string& native);

// Joins a folder and a relative path (GBK texts) written with "\" or "/"; the result uses "/"
// throughout and has exactly one separator between the parts. The second byte of a GBK character
// may be 0x5C: it is part of the character, not a separator.
std::string JoinPath(std::string_view folder, std::string_view relative);

// Turns every "\" into "/" in a UTF-8 (on-disk) path.
std::string ToSlashes(std::string_view path);
// The same for a GBK text, leaving the trail bytes of double-byte characters alone.
std::string GbkToSlashes(std::string_view path);

struct FileStatus {
  bool exists = false;
  bool isDirectory = false;
  uint64_t size = 0;
  time_t modified = 0;
  // Enough to tell one version of a file from another: the file (device and inode) and the
  // times of its last content and status change in nanoseconds since 1970.
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
};

FileStatus StatFile(std::string_view gbkPath);
bool FileExists(std::string_view gbkPath);
bool IsDirectory(std::string_view gbkPath);

// fopen with a GBK path; nullptr on failure.
FILE* OpenFile(std::string_view gbkPath, const char* mode);
// Opens a regular file for reading with a GBK path, without waiting on a FIFO or a device (they,
// and folders, are refused); the descriptor (close-on-exec) and its size, or -1.
int OpenRegularFile(std::string_view gbkPath, uint64_t& size);
bool RemoveFile(std::string_view gbkPath);
// Renames, replacing an existing target.
bool RenameFile(std::string_view fromGbk, std::string_view toGbk);
// Creates the folder and its missing parents; true when it exists afterwards.
bool MakeDirs(std::string_view gbkPath);
bool RemoveDir(std::string_view gbkPath);
bool SetModifiedTime(std::string_view gbkPath, time_t when);
// The canonical on-disk (UTF-8) path with every link resolved. False when the path does not
// exist or does not convert.
bool RealPath(std::string_view gbkPath, std::string& nativeReal);

// Reads a whole file as bytes. False when it cannot be opened or read.
bool ReadWholeFile(std::string_view gbkPath, std::string& bytes);
// Replaces a file atomically: writes a temporary file beside it, flushes, renames it over the
// target. mode applies to a newly made file (0600 for files holding secrets).
bool WriteFileAtomic(std::string_view gbkPath, std::string_view bytes, unsigned mode = 0644);
// The same for a file holding a secret: always mode 0600, whatever mode an existing file had.
bool WriteSecretFileAtomic(std::string_view gbkPath, std::string_view bytes);
// Removes the temporary files that WriteFileAtomic left beside the file when its process died
// (killed between creating and renaming them); those of running processes are kept.
void RemoveStaleAtomicTemps(std::string_view gbkPath);

struct DirListEntry {
  std::string name;  // GBK
  bool isDirectory = false;
  bool isHidden = false;  // the name starts with "."
  bool isSystem = false;  // not a regular file or folder (device, socket, fifo, broken link)
  uint64_t size = 0;
  time_t modified = 0;
  bool isLink = false;  // a symbolic link (size, time and kind are its target's)
};

// Lists a folder (without "." and ".."). Names that GBK cannot hold are left out and counted
// in *unconvertible when given. False when the folder cannot be opened.
bool ListDir(std::string_view gbkFolder, std::vector<DirListEntry>& entries, size_t* unconvertible = nullptr);

}  // namespace platform

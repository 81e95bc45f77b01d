/*
 * Carries out file calls on GBK paths by first turning the path into its on-disk form and handing
 * that to the POSIX call; a path that does not convert ends the call before the disk is touched.
 * Whole-file writes share one route: a temporary beside the target is created, filled, flushed and
 * renamed. The cleanup of leftovers depends on the same name pattern, since it reads the writer's
 * process id back out of the name. No state is kept between calls, and failures come back as
 * return values.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "platform/text_encoding.h"

namespace platform {

std::string ToSlashes(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string GbkToSlashes(std::string_view path) {
  std::string out(path);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    // The bytes 0x95 0x5C are one character, so the 0x5C is stepped over and stays. A lead byte at
    // the very end has no partner and is left as it is.
    if (c >= 0x81 && c <= 0xFE && i + 1 < out.size()) {
      ++i;  // a lead byte: the next byte belongs to the same character
    } else if (c == '\\') {
      out[i] = '/';
    }
  }
  return out;
}

bool NativePath(std::string_view gbkPath, std::string& native) {
  std::string utf8;
  if (!GbkToUtf8(gbkPath, utf8)) return false;
  // Slashes are turned only after the conversion: in UTF-8 the bytes of a multi-byte character are
  // all 0x80 or above, so a 0x5C byte here is a real backslash.
  native = ToSlashes(utf8);
  return true;
}

// Separators are trimmed on both sides of the seam and one is put back: "a\b\" and "\c" give
// "a/b/c". When one part is empty the other comes back with only its slashes turned.
std::string JoinPath(std::string_view folder, std::string_view relative) {
  std::string left = GbkToSlashes(folder);
  std::string right = GbkToSlashes(relative);
  if (left.empty()) return right;
  if (right.empty()) return left;
  while (!left.empty() && left.back() == '/' && left.size() > 1) left.pop_back();
  size_t skip = 0;
  while (skip < right.size() && right[skip] == '/') ++skip;
  // The root keeps its own slash, so "/" and "x" give "/x" and not "//x".
  if (left == "/") return left + right.substr(skip);
  return left + "/" + right.substr(skip);
}

FileStatus StatFile(std::string_view gbkPath) {
  FileStatus status;
  std::string native;
  struct stat st {};
  // stat follows links, so a link whose target is missing counts as not existing, as does a path
  // that does not convert.
  if (!NativePath(gbkPath, native) || ::stat(native.c_str(), &st) != 0) return status;
  status.exists = true;
  status.isDirectory = S_ISDIR(st.st_mode);
  status.size = static_cast<uint64_t>(st.st_size);
  status.modified = st.st_mtime;
  status.device = static_cast<uint64_t>(st.st_dev);
  status.inode = static_cast<uint64_t>(st.st_ino);
  status.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  status.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return status;
}

bool FileExists(std::string_view gbkPath) { return StatFile(gbkPath).exists; }

bool IsDirectory(std::string_view gbkPath) { return StatFile(gbkPath).isDirectory; }

FILE* OpenFile(std::string_view gbkPath, const char* mode) {
  std::string native;
  if (!NativePath(gbkPath, native)) return nullptr;
  return std::fopen(native.c_str(), mode);
}

int OpenRegularFile(std::string_view gbkPath, uint64_t& size) {
  std::string native;
  if (!NativePath(gbkPath, native)) return -1;
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  // The open descriptor is asked, not the path, so the kind and the size belong to the very file
  // that was opened even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  return fd;
}

bool RemoveFile(std::string_view gbkPath) {
  std::string native;
  return NativePath(gbkPath, native) && ::unlink(native.c_str()) == 0;
}

bool RenameFile(std::string_view fromGbk, std::string_view toGbk) {
  std::string from, to;
  return NativePath(fromGbk, from) && NativePath(toGbk, to) && ::rename(from.c_str(), to.c_str()) == 0;
}

bool MakeDirs(std::string_view gbkPath) {
  std::string native;
  if (!NativePath(gbkPath, native) || native.empty()) return false;
  // Makes one folder per prefix that ends before a slash or at the end: "/a/b" makes "/a", then
  // "/a/b". Starting at 1 keeps a leading slash from giving an empty prefix.
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i == native.size() || native[i] == '/') {
      std::string part = native.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  // EEXIST was let through above even where the name is a plain file, so the final check decides
  // whether a folder is really there.
  struct stat st {};
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveDir(std::string_view gbkPath) {
  std::string native;
  return NativePath(gbkPath, native) && ::rmdir(native.c_str()) == 0;
}

bool SetModifiedTime(std::string_view gbkPath, time_t when) {
  std::string native;
  if (!NativePath(gbkPath, native)) return false;
  // The first entry is the access time and the second the modification time; both are set, to
  // whole seconds.
  struct timeval times[2] = {{when, 0}, {when, 0}};
  return ::utimes(native.c_str(), times) == 0;
}

bool RealPath(std::string_view gbkPath, std::string& nativeReal) {
  std::string native;
  if (!NativePath(gbkPath, native)) return false;
  if (native.empty()) return false;
  // With a null buffer realpath allocates the result itself, which is why it is freed below.
  char* resolved = ::realpath(native.c_str(), nullptr);
  if (!resolved) return false;
  nativeReal = resolved;
  std::free(resolved);
  return true;
}

bool ReadWholeFile(std::string_view gbkPath, std::string& bytes) {
  FILE* f = OpenFile(gbkPath, "rb");
  if (!f) return false;
  std::string data;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  // The caller's string changes only after a complete read; on a read error it keeps its old
  // content.
  if (ok) bytes.swap(data);
  return ok;
}

namespace {

const char kTempMark[] = ".tmp";

// Creates the temporary "<target>.tmp<pid>-<n>" with a number n no other file has: the system
// refuses a name that exists, so two writers of one target never share a temporary. -1 (errno
// set) when none can be made.
int CreateTemporary(const std::string& native, unsigned mode, std::string& temp) {
  // The clock only gives a starting number; O_EXCL is what makes the name unique. A taken name
  // moves on to the next number, up to 100 tries, while any other error is returned at once.
  auto n = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt, ++n) {
    temp = native + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(n);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes the temporary "<target>.tmp<pid>-<n>", flushes it and renames it over the target. With
// keepMode the mode of an existing target is kept (else mode applies).
bool ReplaceAtomically(std::string_view gbkPath, std::string_view bytes, unsigned mode, bool keepMode) {
  std::string native;
  if (!NativePath(gbkPath, native)) return false;
  std::string temp;
  int fd = CreateTemporary(native, mode, temp);
  if (fd < 0) return false;
  struct stat st {};
  // The mode is set again on the descriptor because umask may have cut the one given to open. The
  // mask 07777 keeps the permission bits and drops the file type.
  if (keepMode && ::stat(native.c_str(), &st) == 0)
    ::fchmod(fd, st.st_mode & 07777);
  else
    ::fchmod(fd, mode);
  const char* p = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    // write may take fewer bytes than offered, so the loop moves on by what was written and goes
    // on with the rest.
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  // Flushed before the rename, so that the target's name does not come to stand for content that
  // has not reached the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), native.c_str()) != 0) ok = false;
  // After any failure the old target is still in place, and only the temporary has to go.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// The process id in a temporary's name "<name>.tmp<pid>-<n>" (rest is the text after ".tmp");
// 0 when the name has another form.
pid_t TempOwner(std::string_view rest) {
  const size_t dash = rest.find('-');
  // "1234-567" gives 1234. Both sides of the first dash must be non-empty and all digits, so
  // "12-3-4" gives 0. At most nine digits are taken for the id, which keeps the number within
  // pid_t.
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
  auto digits = [](std::string_view text) { return text.find_first_not_of("0123456789") == std::string_view::npos; };
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

}  // namespace

bool WriteFileAtomic(std::string_view gbkPath, std::string_view bytes, unsigned mode) {
  // Keep the mode of an existing file (a secret file stays 0600 whatever umask says).
  return ReplaceAtomically(gbkPath, bytes, mode, true);
}

bool WriteSecretFileAtomic(std::string_view gbkPath, std::string_view bytes) {
  return ReplaceAtomically(gbkPath, bytes, 0600, false);
}

void RemoveStaleAtomicTemps(std::string_view gbkPath) {
  std::string native;
  if (!NativePath(gbkPath, native)) return;
  const size_t slash = native.rfind('/');
  // "a/b.txt" splits into folder "a" and prefix "b.txt.tmp"; a bare name is looked for in ".", and
  // "/b.txt" in "/".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
  const std::string prefix = (slash == std::string::npos ? native : native.substr(slash + 1)) + kTempMark;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (struct dirent* d = ::readdir(dir)) {
    const std::string_view name(d->d_name);
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // Signal 0 delivers nothing and only asks whether the process exists. Just ESRCH means it is
    // gone; a refusal for lack of permission means it still runs, so its file stays. A name of
    // another form gives 0 and is passed over.
    const pid_t owner = TempOwner(name.substr(prefix.size()));
    // A process that no longer exists left it; one of this process may still be in flight.
    if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    ::unlink((folder + "/" + std::string(name)).c_str());
  }
  ::closedir(dir);
}

bool ListDir(std::string_view gbkFolder, std::vector<DirListEntry>& entries, size_t* unconvertible) {
  std::string native;
  if (!NativePath(gbkFolder, native)) return false;
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return false;
  // Cleared only once the folder is open, so a failed call leaves the caller's list alone. Entries
  // follow in readdir's order, unsorted.
  entries.clear();
  if (unconvertible) *unconvertible = 0;
  while (struct dirent* d = ::readdir(dir)) {
    std::string_view raw(d->d_name);
    if (raw == "." || raw == "..") continue;
    DirListEntry e;
    if (!Utf8ToGbk(raw, e.name)) {
      if (unconvertible) ++*unconvertible;
      continue;
    }
    // Built from the raw on-disk name, so it needs no conversion back from GBK.
    std::string full = native + "/" + std::string(raw);
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0) {
      e.isSystem = true;  // a broken link or an entry that vanished
    } else {
      e.isDirectory = S_ISDIR(st.st_mode);
      e.isSystem = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
      e.size = static_cast<uint64_t>(st.st_size);
      e.modified = st.st_mtime;
    }
    struct stat link {};
    // The stat above followed the link and cannot show it. The directory entry often tells the
    // type already; lstat is needed only where the file system reports it as unknown.
    e.isLink =
        d->d_type == DT_LNK || (d->d_type == DT_UNKNOWN && ::lstat(full.c_str(), &link) == 0 && S_ISLNK(link.st_mode));
    e.isHidden = !e.name.empty() && e.name[0] == '.';
    entries.push_back(std::move(e));
  }
  ::closedir(dir);
  return true;
}

}  // namespace platform

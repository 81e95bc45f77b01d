/*
 * Installs an update by copying first and renaming afterwards, so that a failure can be undone
 * file by file. InstallStagedFiles lists the staging folder, checks the list against the target,
 * creates the folders, copies the new files beside their targets and then renames them into place.
 * A Placement per file records how far that file got, and RollBack reads those flags to undo the
 * copies and renames. The old files are deleted only after the last rename, since RollBack needs
 * them until then.
 */
#include "service/update_installer/staged_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kNewSuffix[] = ".vorn-new";
constexpr char kOldSuffix[] = ".vorn-old";

// One file of the update on its way into the program folder.
struct Placement {
  fs::path source;
  fs::path target;
  bool copied = false;    // target + ".vorn-new" written
  bool hadOld = false;    // the old target moved to target + ".vorn-old"
  bool replaced = false;  // the new file renamed onto the target
};

// Appends to the whole name: "bin/tool.so" gives "bin/tool.so.vorn-new", in the same folder, so
// the later rename stays within one directory.
fs::path WithSuffix(const fs::path& path, const char* suffix) { return fs::path(path.string() + suffix); }

// Copies source to destination (created or truncated) with the source's permission bits (no
// set-id bits) and flushes it to disk.
bool CopyFlushed(const fs::path& source, const fs::path& destination, std::string& error) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = "cannot read " + source.string() + ": " + std::strerror(errno);
    return false;
  }
  struct stat status {};
  ::fstat(in, &status);
  const int out = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, status.st_mode & 0777);
  if (out < 0) {
    error = "cannot write " + destination.string() + ": " + std::strerror(errno);
    ::close(in);
    return false;
  }
  // The mode given to open is cut by the umask and ignored for a file that exists already, so it
  // is set again here: with umask 022, a 0775 source would otherwise arrive as 0755.
  bool ok = ::fchmod(out, status.st_mode & 0777) == 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the end of the file; a negative count is a read error.
      ok = ok && n == 0;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  // The call stands left of && so that it runs even after a failed copy; the same order on close
  // frees the descriptor even then.
  ok = ::fsync(out) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) error = "cannot write " + destination.string();
  return ok;
}

// Lists the update: folders and regular files only, by relative path.
bool ListStaging(const fs::path& staging, std::vector<fs::path>& folders, std::vector<fs::path>& files,
                 std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(staging, ec))) {
    error = "no unpacked update in " + staging.string();
    return false;
  }
  for (fs::recursive_directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec)) {
    // Links are not followed, so a symbolic link in the update counts as neither folder nor file
    // and is refused below.
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    const fs::path relative = it->path().lexically_relative(staging);
    if (fs::is_directory(status)) {
      folders.push_back(relative);
    } else if (fs::is_regular_file(status)) {
      files.push_back(relative);
    } else {
      error = "the update holds something that is not a plain file: " + relative.string();
      return false;
    }
  }
  if (ec) {
    error = "cannot list " + staging.string() + ": " + ec.message();
    return false;
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  return true;
}

// What already stands at the targets must fit: folders where folders go, no folder where a file
// goes.
bool TargetsFit(const fs::path& target, const std::vector<fs::path>& folders, const std::vector<fs::path>& files,
                std::string& error) {
  std::error_code ec;
  for (const fs::path& folder : folders) {
    // Follows links: a link to a folder is accepted where a folder belongs, and a missing path is
    // fine because it is created later.
    const fs::file_status status = fs::status(target / folder, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
      error = (target / folder).string() + " is not a folder";
      return false;
    }
  }
  for (const fs::path& file : files) {
    // Does not follow links: a link at a file's place, even to a folder, is moved aside like an
    // old file.
    const fs::file_status status = fs::symlink_status(target / file, ec);
    if (fs::is_directory(status)) {
      error = (target / file).string() + " is a folder";
      return false;
    }
  }
  return true;
}

// Puts every replaced target back and removes the new files.
void RollBack(std::vector<Placement>& placements) {
  std::error_code ec;
  for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
    // Without an old file the new one is just deleted; with one, the rename below overwrites it.
    if (it->replaced && !it->hadOld) fs::remove(it->target, ec);
    if (it->hadOld) fs::rename(WithSuffix(it->target, kOldSuffix), it->target, ec);
    if (it->copied) fs::remove(WithSuffix(it->target, kNewSuffix), ec);
  }
}

}  // namespace

bool InstallStagedFiles(const std::string& stagingPath, const std::string& targetPath, std::string& error) {
  const fs::path staging(stagingPath);
  const fs::path target(targetPath);
  std::vector<fs::path> folders;
  std::vector<fs::path> files;
  if (!ListStaging(staging, folders, files, error) || !TargetsFit(target, folders, files, error)) return false;
  if (files.empty()) {
    error = "the update holds no file";
    return false;
  }

  std::error_code ec;
  for (const fs::path& folder : folders) {
    fs::create_directories(target / folder, ec);
    if (ec) {
      error = "cannot create " + (target / folder).string() + ": " + ec.message();
      return false;
    }
  }

  std::vector<Placement> placements;
  for (const fs::path& file : files) placements.push_back({staging / file, target / file});
  // 1. Every new file complete beside its target.
  for (Placement& placement : placements) {
    // Set before the copy, so that RollBack also removes a half-written file.
    placement.copied = true;
    if (!CopyFlushed(placement.source, WithSuffix(placement.target, kNewSuffix), error)) {
      RollBack(placements);
      return false;
    }
  }
  // 2. Every new file onto its target, the old one kept aside until all are in.
  for (Placement& placement : placements) {
    // Looks at the name itself, so a link with a missing target is moved aside too.
    if (fs::exists(fs::symlink_status(placement.target, ec))) {
      fs::rename(placement.target, WithSuffix(placement.target, kOldSuffix), ec);
      if (ec) {
        error = "cannot move " + placement.target.string() + " aside: " + ec.message();
        RollBack(placements);
        return false;
      }
      placement.hadOld = true;
    }
    fs::rename(WithSuffix(placement.target, kNewSuffix), placement.target, ec);
    if (ec) {
      error = "cannot replace " + placement.target.string() + ": " + ec.message();
      RollBack(placements);
      return false;
    }
    placement.replaced = true;
    // The rename used up the ".vorn-new" name; what RollBack has to undo now is the replacement.
    placement.copied = false;
  }
  // 3. The old files go.
  for (const Placement& placement : placements) {
    // The update already stands, so a failure to delete an old file does not change the result.
    if (placement.hadOld) fs::remove(WithSuffix(placement.target, kOldSuffix), ec);
  }
  return true;
}

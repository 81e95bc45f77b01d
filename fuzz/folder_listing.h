#pragma once
// A peer's folder listing ("ListDir") as the folder page and a folder download read it: both
// readers find the same entries; the page, showing the listing's own folder, is offered the
// listing as three parts of one visit and takes no more than the listing announced, putting its
// entries in a few rows at a time; every entry downloaded into a folder lands directly inside it.
// For the fuzz target and the test that replays its seeds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/clock.h"
#include "ui/files/core/dir_browser.h"
#include "ui/files/core/directory_downloads.h"
#include "ui/core/download_paths.h"
#include "ui/core/list_model.h"

class FuzzDirHost : public DirBrowserHost {
 public:
  bool RequestListing(UserId, const std::string&) override { return true; }
  void RecordVisit(const std::string&, UserId) override {}
  void ShowLink(const std::string&) override {}
  void SetStatusText(const std::string&) override {}
  void ReportRequestFailed() override {}
  UserId OwnUid() const override { return UserId{10001}; }
  std::string HomePageRoot() const override { return "http://web/"; }
  void AskAgainTickNeeded(bool) override {}
};

// A path made for name inside folder lies directly in it.
inline void CheckInside(const std::string& folder, const std::optional<std::string>& path) {
  if (!path) return;
  FuzzCheck(path->size() > folder.size() + 1 && path->compare(0, folder.size() + 1, folder + "/") == 0,
            "a listed name stays inside the folder it is downloaded into");
  FuzzCheck(LocalFolderOf(*path) == folder, "a listed name is a child of the folder, never deeper");
}

// How many entries the page read.
inline size_t FeedFolderListing(const uint8_t* data, size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  const DirListing listing = DirBrowser::ParseListing(reply);
  const FolderListing folder = DirectoryDownloads::ReadListing(reply);
  FuzzCheck(folder.noSuchFolder || folder.items.size() == listing.items.size(), "both readers find the entries");
  const std::string downloads = "/downloads";
  for (const DirListItem& item : folder.items) CheckInside(downloads, ConfinedChildPath(downloads, item.fileName));

  ListModel model;
  FuzzDirHost host;
  const platform::Clock clock;
  DirBrowser browser(model, host, clock);
  // The folder the listing names, as the page would have asked for it.
  const std::string path = !listing.path.empty() && listing.path[0] == '/' ? listing.path : "/" + listing.path;
  browser.Navigate("vorn://" + listing.uidText + path, false);
  uint32_t taken = 0;
  for (int part = 0; part < 3; ++part) {
    if (!browser.TakeListing(listing, browser.Visit())) continue;
    ++taken;
    while (browser.PutEntries(7)) {
    }
  }
  FuzzCheck(taken <= std::max<uint32_t>(listing.total, 1), "a visit takes no more parts than its listing announced");
  // The home page and notice rows, then per part taken its entries and at most a way up.
  FuzzCheck(static_cast<size_t>(model.RowCount()) <= 2 + taken * (listing.items.size() + 1), "one row an entry");
  for (int row = 0; row < model.RowCount(); ++row) {
    const std::optional<DownloadRequest> download = browser.DownloadInto(row, downloads, 5);
    if (download) CheckInside(downloads, download->localPath);
  }
  return listing.items.size();
}

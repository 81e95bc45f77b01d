#pragma once
// The advertisement pages and movies the views show, fetched once per start by a worker of the
// main frame from the addresses the remote settings describe (LOCALADBIG, LOCALADSMALL), each
// file at most once a day. Only well-formed http(s) addresses are fetched, and every file lands
// inside the program folder's "flash" folder under a plain file name (no folder part, no "..").
// Nothing downloaded is run, and no outside advertising library is loaded.

#include <functional>
#include <string>
#include <vector>

class RemoteUISettings;

struct AdvertFetch {
  std::string url;
  std::string file;  // below the program folder ("flash\vorn_flash_local.html")
};

// A name a file may be written under inside "flash": not empty, at most 255 bytes, no "/", "\",
// ":" or control byte, and neither "." nor "..".
bool IsPlainAdvertFileName(const std::string& name);

// The files one description asks for, in fetch order: for the big one "localhomeurl" (when
// given) into "flash\vorn_local_home.html"; "flashhtmlurl" into "flash\vorn_flash_local.html"
// (big) or "flash\vorn_flash_local_small.html" (small); then "flashurl" + each non-empty
// "flashname<i>" (i below "total") into "flash\" + that name. Nothing when "total" is empty, not a
// number or 10 or more, or "flashurl" or "flashhtmlurl" is empty or not a web address. An entry
// whose address or name is not usable is passed over.
std::vector<AdvertFetch> AdvertFetchList(const std::string& description, bool big);

// Every file the worker fetches, in order: "data\web706.en" from WEBROOTURL1 + "file/web706.en",
// then the big description's files, then the small one's.
std::vector<AdvertFetch> AdvertFetchPlan(const RemoteUISettings& settings);

// fetch(url, path): one download into path (GBK), kept when it was fetched within the last 24
// hours; the program's is HttpGetToFileUi. A failed fetch leaves the older file and the next goes on.
using AdvertFetchFunction = std::function<void(const std::string& url, const std::string& path)>;

// Fetches every file of the plan below programDir (GBK, ending with a separator), in order, on the
// calling thread.
void FetchAdvertFiles(const std::string& programDir, const std::vector<AdvertFetch>& plan,
                      const AdvertFetchFunction& fetch);

// The same on a worker thread of its own, which works on its own copies and is not waited for:
// the close path does not stop it, and a slow web server never holds the program's end.
void StartAdvertWorker(std::string programDir, std::vector<AdvertFetch> plan, AdvertFetchFunction fetch);

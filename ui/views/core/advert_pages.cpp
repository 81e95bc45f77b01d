/*
 * Turns the advert descriptions in the remote settings into pairs of address and file, then
 * downloads them in order. AdvertFetchPlan calls AdvertFetchList once for each description, and
 * StartAdvertWorker hands the finished plan to a detached thread running FetchAdvertFiles, so the
 * worker itself never reads the settings. Movie names come from the description and must pass
 * IsPlainAdvertFileName before they become part of a path.
 */
#include "ui/views/core/advert_pages.h"

#include <thread>

#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "platform/thread_name.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/core/web_helpers.h"

using namespace uixml;

namespace {

constexpr int kMaxMovies = 10;

// "total" as a count below kMaxMovies; -1 for any other text.
int MovieCount(const std::string& total) {
  // At most two digits reach std::stoi, so it cannot throw. "07" gives 7, "10" gives -1, and "0"
  // is a valid count.
  if (total.empty() || total.size() > 2 || total.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int count = std::stoi(total);
  return count < kMaxMovies ? count : -1;
}

}  // namespace

bool IsPlainAdvertFileName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    // Without the cast, GBK bytes from 0x80 up would be negative where char is signed and would be
    // refused as control bytes. The test goes byte by byte, so a GBK character whose second byte
    // is 0x5C is refused as a backslash.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

std::vector<AdvertFetch> AdvertFetchList(const std::string& description, bool big) {
  const int total = MovieCount(XmlGetValue(description, "total"));
  const std::string flashUrl = XmlGetValue(description, "flashurl");
  const std::string pageUrl = XmlGetValue(description, "flashhtmlurl");
  // One bad field here drops the whole description, the home page included. A total of 0 passes
  // and still fetches the pages, just no movies.
  if (total < 0 || !IsWebAddress(flashUrl) || !IsWebAddress(pageUrl)) return {};
  std::vector<AdvertFetch> list;
  if (big) {
    const std::string home = XmlGetValue(description, "localhomeurl");
    if (IsWebAddress(home)) list.push_back({home, "flash\\vorn_local_home.html"});
  }
  list.push_back({pageUrl, big ? "flash\\vorn_flash_local.html" : "flash\\vorn_flash_local_small.html"});
  for (int i = 0; i < total; ++i) {
    const std::string name = XmlGetValue(description, "flashname" + std::to_string(i));
    // A skipped entry does not end the loop or shift the numbering; a missing name is empty and
    // fails the name check.
    if (!IsPlainAdvertFileName(name) || !IsWebAddress(flashUrl + name)) continue;
    list.push_back({flashUrl + name, "flash\\" + name});
  }
  return list;
}

std::vector<AdvertFetch> AdvertFetchPlan(const RemoteUISettings& settings) {
  std::vector<AdvertFetch> plan;
  const std::string web = settings.Get("WEBROOTURL1") + "file/web706.en";
  if (IsWebAddress(web)) plan.push_back({web, "data\\web706.en"});
  for (const bool big : {true, false}) {
    for (AdvertFetch& fetch : AdvertFetchList(settings.Get(big ? "LOCALADBIG" : "LOCALADSMALL"), big)) {
      plan.push_back(std::move(fetch));
    }
  }
  return plan;
}

void FetchAdvertFiles(const std::string& programDir, const std::vector<AdvertFetch>& plan,
                      const AdvertFetchFunction& fetch) {
  platform::MakeDirs(platform::JoinPath(programDir, "data"));
  platform::MakeDirs(platform::JoinPath(programDir, "flash"));
  for (const AdvertFetch& one : plan) fetch(one.url, platform::JoinPath(programDir, one.file));
}

// Nobody joins the thread, so whatever fetch refers to must outlive the worker.
void StartAdvertWorker(std::string programDir, std::vector<AdvertFetch> plan, AdvertFetchFunction fetch) {
  if (plan.empty()) return;
  // Let go at once with its own copies: it ends after its fetches, each bounded by its deadline.
  std::thread([programDir = std::move(programDir), plan = std::move(plan), fetch = std::move(fetch)] {
    platform::NameThisThread("advert-fetch");
    FetchAdvertFiles(programDir, plan, fetch);
  }).detach();
}

/*
 * Turns the advertisement descriptions in the remote settings into a list of downloads and runs
 * them on one worker thread. AdvertFetchPlan puts the web list first, then the big and the small
 * advertisement; FetchAll makes the two target folders and hands each entry to the fetch callback.
 * The stop flag is read between downloads, so Stop waits for one under way.
 */
#include "ui/core/advert_pages.h"

#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/core/web_helpers.h"

using namespace uixml;

namespace {

constexpr int kMaxMovies = 10;

// "total" as a count below kMaxMovies; -1 for any other text.
int MovieCount(const std::string& total) {
  // Digits alone, at most two, keep std::stoi from throwing: "7" gives 7, "12" is parsed but
  // refused below as not under 10.
  if (total.empty() || total.size() > 2 || total.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int count = std::stoi(total);
  return count < kMaxMovies ? count : -1;
}

}  // namespace

bool IsPlainAdvertFileName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Tested as unsigned, since a GBK byte in a signed char is negative and would count as a
    // control character.
    if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

std::vector<AdvertFetch> AdvertFetchList(const std::string& description, bool big) {
  const int total = MovieCount(XmlGetValue(description, "total"));
  const std::string flashUrl = XmlGetValue(description, "flashurl");
  const std::string pageUrl = XmlGetValue(description, "flashhtmlurl");
  // A bad total or address drops the whole advertisement, whereas a bad movie name below drops
  // that movie alone.
  if (total < 0 || !IsWebAddress(flashUrl) || !IsWebAddress(pageUrl)) return {};
  std::vector<AdvertFetch> list;
  if (big) {
    const std::string home = XmlGetValue(description, "localhomeurl");
    if (IsWebAddress(home)) list.push_back({home, "flash\\vorn_local_home.html"});
  }
  list.push_back({pageUrl, big ? "flash\\vorn_flash_local.html" : "flash\\vorn_flash_local_small.html"});
  for (int i = 0; i < total; ++i) {
    const std::string name = XmlGetValue(description, "flashname" + std::to_string(i));
    // The name is joined without a slash, so flashurl has to end in one.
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

AdvertPageFetcher::AdvertPageFetcher(std::string programDir, const RemoteUISettings& settings, Fetch fetch)
    : programDir_(std::move(programDir)), settings_(settings), fetch_(std::move(fetch)) {}

// The worker uses this object, and destroying a joinable std::thread ends the program.
AdvertPageFetcher::~AdvertPageFetcher() { Stop(); }

void AdvertPageFetcher::Start() {
  // A finished worker stays joinable until Stop, so a second Start does nothing.
  if (worker_.joinable()) return;
  worker_ = std::thread([this] { FetchAll(); });
}

void AdvertPageFetcher::Stop() {
  stopping_ = true;
  if (worker_.joinable()) worker_.join();
}

void AdvertPageFetcher::FetchAll() {
  platform::MakeDirs(platform::JoinPath(programDir_, "data"));
  platform::MakeDirs(platform::JoinPath(programDir_, "flash"));
  for (const AdvertFetch& fetch : AdvertFetchPlan(settings_)) {
    if (stopping_) return;
    fetch_(fetch.url, platform::JoinPath(programDir_, fetch.file));
  }
}

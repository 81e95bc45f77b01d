/*
 * Holds a set of named texts behind a shared pointer, so a reader keeps working on one set while a
 * newer one takes its place. Apply copies the current set, overlays the values it accepts from a
 * settings text and publishes the copy. The free functions at the end take another path: they read
 * one key from the file on disk and turn to a built-in text or the current first web root when it
 * gives nothing.
 */
#include "ui/core/remote_ui_settings.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "ui/core/file_helpers.h"
#include "ui/core/program_file_path.h"
#include "ui/core/web_helpers.h"

using namespace uixml;

namespace {

// Built-in web addresses: the local network's update web server and its neighbours.
const char kWebRoot1[] = "http://127.0.0.1/";
const char kStartAd[] = "\\flash\\vorn.swf";
const char kSecondToolbarAd[] = "\\flash\\toolbar.swf";
const char kContactEmail[] = "mailto:support@vorn.test";

// An address key whose value fails IsWebAddress comes back empty, just like a missing one, so
// callers need a single empty test to choose their fallback. OUREMAIL, TODAYINTRODUCE and STARTAD
// are not checked.
std::string ReadKey(const std::string& programDir, const std::string& key) {
  std::string value = XmlGetValue(ReadTextFile(ResolveProgramFile(programDir, kRemoteUISettingsFile)), key);
  if (RemoteUISettings::HoldsWebAddress(key) && !IsWebAddress(value)) value.clear();
  return value;
}

}  // namespace

const std::vector<std::string>& RemoteUISettings::Keys() {
  static const std::vector<std::string> keys = {
      "WEBROOTURL1", "WEBROOTURL2",   "WEBROOTURL3",     "NEWVERDLDURL",     "TOOLBARADURL2",
      "STARTAD",     "TOOLBARADURL1", "LOGINMSG",        "LOGINURL",         "ROOMURL",
      "JOBURL",      "TICKETURL",     "TODAYINTRODUCE0", "LOCALADBIG",       "LOCALADSMALL",
      "LOCALTEXTAD", "BlockIDMax",    "BlockHost",       "SEARCHREFRESHURL", "BOOKMARKS",
  };
  return keys;
}

// Every name in Keys() has an entry here and the constructor copies this map. GetWebRoots relies
// on that: its at() calls would throw std::out_of_range for an entry that was removed.
const RemoteUISettings::Values& RemoteUISettings::Defaults() {
  static const Values defaults = {
      {"WEBROOTURL1", kWebRoot1},
      {"WEBROOTURL2", "http://127.0.0.2/"},
      {"WEBROOTURL3", "http://127.0.0.1:8080/"},
      {"NEWVERDLDURL", "http://127.0.0.2/file/VornSetup.exe"},
      {"TOOLBARADURL1", std::string(kWebRoot1) + "vorn_flash.html"},
      {"TOOLBARADURL2", std::string(kWebRoot1) + "vorn_flash.html"},
      {"STARTAD", kStartAd},
      {"LOGINMSG", ""},
      {"LOGINURL", ""},
      {"ROOMURL", "http://127.0.0.3/rent/search?q="},
      {"JOBURL", "http://127.0.0.1:8080/search?q="},
      {"TICKETURL", "http://127.0.0.3/ticket/search?q="},
      {"TODAYINTRODUCE0", "$" + GBK("欢迎您使用OrvikVorn") + "$#" + kWebRoot1 + "welcome.html#"},
      {"LOCALADBIG", ""},
      {"LOCALADSMALL", ""},
      {"LOCALTEXTAD", ""},
      {"BlockIDMax", "1000"},
      {"BlockHost", "vorn.test"},
      {"SEARCHREFRESHURL", ""},
      {"BOOKMARKS", ""},
  };
  return defaults;
}

RemoteUISettings::RemoteUISettings(TextCodecKey codecKey)
    : codec_(codecKey), current_(std::make_shared<const Values>(Defaults())) {}

// The lock covers only the copy of the pointer. That copy shares ownership, so a replaced set
// stays alive until its last holder drops it.
std::shared_ptr<const RemoteUISettings::Values> RemoteUISettings::Snapshot() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return current_;
}

std::string RemoteUISettings::Get(const std::string& key) const {
  const auto values = Snapshot();
  const auto it = values->find(key);
  return it == values->end() ? std::string() : it->second;
}

// All four texts come from one snapshot; four calls of Get could mix two sets if Apply published
// in between.
WebRoots RemoteUISettings::GetWebRoots() const {
  const auto values = Snapshot();
  return {values->at("WEBROOTURL1"), values->at("WEBROOTURL2"), values->at("WEBROOTURL3"), values->at("JOBURL")};
}

bool RemoteUISettings::HoldsWebAddress(const std::string& key) {
  return key == "WEBROOTURL1" || key == "WEBROOTURL2" || key == "WEBROOTURL3" || key == "NEWVERDLDURL" ||
         key == "TOOLBARADURL1" || key == "TOOLBARADURL2" || key == "LOGINURL" || key == "ROOMURL" || key == "JOBURL" ||
         key == "TICKETURL";
}

void RemoteUISettings::ApplyFileText(const std::string& fileText) { Apply(fileText, false); }

void RemoteUISettings::ApplySettingsFile(const std::string& fileText) { Apply(fileText, true); }

void RemoteUISettings::Apply(const std::string& fileText, bool checkAddresses) {
  // One writer at a time builds on the set it replaces.
  std::lock_guard<std::mutex> write(writeMutex_);
  // No reader can see this copy yet, so it is edited without mutex_. Were two writers to copy the
  // same set, the later one to publish would drop the earlier one's changes.
  auto next = std::make_shared<Values>(*Snapshot());
  for (const auto& key : Keys()) {
    std::string value = XmlGetValue(fileText, key);
    if (value.empty()) continue;
    if (checkAddresses && HoldsWebAddress(key) && !IsWebAddress(value)) {
      LogDebug("remote settings: %s is no web address, the key keeps its text", key.c_str());
      continue;
    }
    (*next)[key] = std::move(value);
  }
  // Locked only now, so readers never wait for the lookups. Snapshot() above takes the same
  // non-recursive mutex, so this lock must not be held around that call.
  std::lock_guard<std::mutex> hold(mutex_);
  current_ = std::move(next);
}

std::string GetNewVersionUrl(const std::string& programDir, const RemoteUISettings& settings) {
  std::string url = ReadKey(programDir, "NEWVERDLDURL");
  // No slash is added here, so the root must end with one.
  return url.empty() ? settings.Get("WEBROOTURL1") + "download.html" : url;
}

std::string GetContactEmail(const std::string& programDir) {
  const std::string address = ReadKey(programDir, "OUREMAIL");
  return address.empty() ? kContactEmail : "mailto:" + address;
}

std::string GetToolbarAdUrl(const std::string& programDir, const RemoteUISettings& settings, bool second) {
  std::string url = ReadKey(programDir, second ? "TOOLBARADURL2" : "TOOLBARADURL1");
  if (!url.empty()) return url;
  return second ? kSecondToolbarAd : settings.Get("WEBROOTURL1") + "vorn_flash.html";
}

std::string GetTodayIntroduce(const std::string& programDir) {
  // This key lacks the final 0 of TODAYINTRODUCE0 in Keys(), so Apply never copies it into the
  // set.
  std::string line = ReadKey(programDir, "TODAYINTRODUCE");
  return line.empty() ? GBK("OrvikVorn 用户界面由 Vorn 开发组制作") : line;
}

std::string GetStartAdPath(const std::string& programDir) {
  std::string path = ReadKey(programDir, "STARTAD");
  return path.empty() ? kStartAd : path;
}

#pragma once
// The remote user-interface settings: twenty program-wide texts (web roots, advertisement pages,
// partner search addresses, blocked hosts, bookmarks ...) with built-in defaults, which the
// configuration-update worker overwrites from the downloaded file "Doc\configInfo8.vrx" while
// the windows read them. The worker publishes a whole new set at once; a reader takes the set
// that is current and keeps it unchanged for as long as it holds it.
//
// Also here: the readers of single keys that go to the file afresh at every call.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/text_codec.h"

// The remote settings file under the program folder, found without regard to case
// (program_file_path.h): the download names it "Doc\ConfigInfo8.vrx".
inline constexpr const char kRemoteUISettingsFile[] = "Doc\\configInfo8.vrx";

// The product's three web roots (each ending with "/") and the web-search address (the query is
// appended), as one set of the remote settings holds them.
struct WebRoots {
  std::string webRoot1;
  std::string webRoot2;
  std::string webRoot3;
  std::string searchBase;
};

class RemoteUISettings {
 public:
  using Values = std::map<std::string, std::string>;

  // Starts with the built-in defaults. Coded values (ads, blocked hosts, refresh addresses) are
  // read with the codec of codecKey, the key file's by default.
  explicit RemoteUISettings(TextCodecKey codecKey = LoadKeys().codecKey);

  const TextCodec& Codec() const { return codec_; }

  // The twenty keys, in the order the update worker copies them.
  static const std::vector<std::string>& Keys();
  static const Values& Defaults();

  // The current set; it never changes after it was published.
  std::shared_ptr<const Values> Snapshot() const;
  // One text of the current set ("" for a key that is not one of the twenty).
  std::string Get(const std::string& key) const;
  // "WEBROOTURL1" to "WEBROOTURL3" and "JOBURL" of the current set.
  WebRoots GetWebRoots() const;

  // Copies every key that a text in the settings file's form holds with a non-empty value over
  // the current texts and publishes the result as one new set; keys that are missing or empty
  // keep their texts. For texts the program itself supplies (stand-ins, screenshots).
  void ApplyFileText(const std::string& fileText);
  // The same for the text of the settings file on disk, which a download, a broadcast or an
  // older program wrote: a key that holds a web address (HoldsWebAddress) is taken only when its value is a
  // well-formed http(s) address, as a server broadcast's is; another value keeps the key's text.
  void ApplySettingsFile(const std::string& fileText);

  // "WEBROOTURL1" to "WEBROOTURL3", "NEWVERDLDURL", "TOOLBARADURL1", "TOOLBARADURL2", "LOGINURL",
  // "ROOMURL", "JOBURL" and "TICKETURL".
  static bool HoldsWebAddress(const std::string& key);

 private:
  void Apply(const std::string& fileText, bool checkAddresses);

  const TextCodec codec_;
  // Lock order: writeMutex_, then mutex_.
  std::mutex writeMutex_;     // one writer at a time
  mutable std::mutex mutex_;  // guards the pointer only
  std::shared_ptr<const Values> current_;
};

// Readers of single keys of the remote settings file under programDir, read afresh at each call
// (a missing file gives every default; an address that is no well-formed web address counts as
// empty).

// "NEWVERDLDURL"; when empty, the current "WEBROOTURL1" followed by "download.html".
std::string GetNewVersionUrl(const std::string& programDir, const RemoteUISettings& settings);
// "mailto:" and "OUREMAIL"; when empty, the built-in contact address.
std::string GetContactEmail(const std::string& programDir);
// "TOOLBARADURL2" when second is set, else "TOOLBARADURL1"; when empty, the built-in
// advertisement file for the second, the current "WEBROOTURL1" and "vorn_flash.html" for the first.
std::string GetToolbarAdUrl(const std::string& programDir, const RemoteUISettings& settings, bool second);
// "TODAYINTRODUCE"; when empty, the built-in line naming the makers of the program.
std::string GetTodayIntroduce(const std::string& programDir);
// "STARTAD"; when empty, "\flash\vorn.swf".
std::string GetStartAdPath(const std::string& programDir);

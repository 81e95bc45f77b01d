#pragma once
// The directory upload: every three hours the service sends the directory server the listing of
// everything it shares, so that the network's search finds its files. The listing is the
// recursive listing of "/" wrapped in a "Site" element with the total size and the folder digest,
// compressed with zlib behind a 20-byte version head. When the listing is the same as the last
// one sent (same length and digest) and that was less than three days ago, only the short
// "UpdateUploadDate" notice goes out. Each exchange is a fresh TCP connection carrying length
// frames; no answer is read.
//
// "LastDirSize", "LastDirTime" and "LastDirMD5" describe the last listing the server received:
// they are written only once every frame of a full upload went out. A listing that could not be
// built completely is never sent.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "common/md5.h"
#include "platform/clock.h"
#include "service/foundation/directory_server_view.h"
#include "service/foundation/server_directory_file.h"
#include "service/messages/net_address.h"

class ConfigStore;
class ShareManager;

// The head in front of the compressed listing: these 20 bytes.
extern const char kListingPayloadHead[];
constexpr size_t kListingPayloadHeadBytes = 20;

// The Site text: SUID, SSL (low 32 bits of the total), SSH (high 32 bits, only when not 0),
// SMD5, then every element of the listing re-made, all wrapped in "Site".
std::string MakeSiteText(uint32_t siteWord, uint64_t total, const MD5Digest& digest, const std::string& listing);

class DirectoryUpload {
 public:
  static constexpr int64_t kUploadPeriodMs = 10'800'000;  // three hours after an upload
  static constexpr int64_t kIdlePeriodMs = 600'000;       // without a user, or punished
  static constexpr int64_t kFullUploadAfterSeconds = 259'200;
  static constexpr int64_t kCardPollMs = 20;
  static constexpr int64_t kNetworkTimeoutMs = 30'000;

  enum class Result { Full, DateOnly, Stopped, NoServer, BuildFailed, NotConnected, CompressFailed, SendFailed };

  // keepRunning is the service's running flag; the thread also ends when it turns false.
  DirectoryUpload(ShareManager& shares, ConfigStore& config, DirectoryServerView& server, platform::Clock& clock,
                  const std::atomic<bool>& keepRunning);
  ~DirectoryUpload();
  DirectoryUpload(const DirectoryUpload&) = delete;
  DirectoryUpload& operator=(const DirectoryUpload&) = delete;

  // Starts the upload thread; false when it could not be created (or was started before).
  bool Start();
  // Ends every wait of the thread and joins it. The upload in progress is abandoned.
  void Stop();
  bool Running() const { return thread_.joinable(); }

  // One upload: waits for the card, builds the listing, connects and sends.
  Result UploadDirectory();
  // The Site text; false when building it was interrupted by an error (site is then unusable).
  bool BuildSiteText(std::string& site);
  // The payload of a full upload: the head, then the zlib stream of the text. Nothing when zlib
  // fails or memory runs out (logged).
  static std::optional<std::string> CompressListing(const std::string& text);

  // Upload attempts the thread made.
  uint64_t Passes() const { return passes_.load(); }

 private:
  void UploadThread();
  bool KeepGoing() const { return running_.load() && keepRunning_.load(); }
  // Waits ms of clock time; false when stopped first.
  bool Wait(int64_t ms);
  bool WaitForCard();
  // Sends the frames on a fresh connection; false when the connection or any byte failed.
  Result Send(const NetAddress& address, const std::string& command, bool withPayload, const std::string& payload);

  ShareManager& shares_;
  ConfigStore& config_;
  DirectoryServerView& server_;
  platform::Clock& clock_;
  const std::atomic<bool>& keepRunning_;
  std::atomic<bool> running_{true};
  std::atomic<uint64_t> passes_{0};
  std::thread thread_;
};

#pragma once
// The directory upload: every three hours the service sends the directory server the listing of
// everything it shares, so that the network's search finds its files. The listing is the
// recursive listing of "/" wrapped in a "Site" element with the total size and the folder digest,
// compressed with zlib behind a 20-byte version head. When the listing is the same as the last
// one sent (same length and digest) and that was less than three days ago, only the short
// "UpdateUploadDate" notice goes out. Each exchange is a fresh TCP connection carrying length
// frames. After a date notice the service closes its sending side and reads the server's answer,
// if one comes: a refusal ("Err": the server holds no listing of the user, as after a restart of a
// server that kept none) is followed at once by the whole listing. A server that answers nothing
// is taken to have accepted the notice. Between the three-hourly passes the date notice goes out
// every ten minutes on its own (the listing is not built again for it), so that a server that
// lost the listing while the service ran gets it whole within minutes, not hours.
//
// "LastDirSize", "LastDirTime", "LastDirMD5" and "LastDirUID" describe the last listing the
// server received and the user it went out under: they are written only once every frame of a
// full upload went out. A listing that could not be built completely is never sent. When the
// log-in brings another user's card (an account switch), the thread sends the listing under the
// new user at once (within a second), whole.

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
  static constexpr int64_t kListingCheckMs = 600'000;     // a date notice between passes
  static constexpr int64_t kFullUploadAfterSeconds = 259'200;
  static constexpr int64_t kCardPollMs = 20;
  static constexpr int64_t kNetworkTimeoutMs = 30'000;
  // The longest single sleep of the pause: the service's flag and the log-ins are seen between.
  static constexpr int64_t kWaitSliceMs = 1000;

  // The longest answer to a date notice that is read.
  static constexpr size_t kMaxAnswerBytes = 4096;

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
  // Sends the frames on a fresh connection. A date notice's answer, when one comes, goes into
  // answer (empty when the server closed without one, or said nothing in time).
  Result Send(const NetAddress& address, const std::string& command, bool withPayload, const std::string& payload,
              std::string* answer = nullptr);
  // The full upload of site, recorded as the server's listing of uid once it went out.
  Result SendWhole(const NetAddress& address, const std::string& site, const std::string& digestText, uint32_t uid,
                   int64_t now);
  // Waits until the account switches, the time passes or the thread stops: the pause after a pass.
  void Pause(int64_t ms);
  // True when the log-in holds another user's card than the one the last pass went out under.
  bool AccountSwitched() const;
  // The directory server's address; false when it has none or it does not resolve.
  bool ServerAddress(NetAddress& address);
  // Dates the listing last sent under the card's user, when there is one; false when the server
  // refused: it holds the listing no more.
  bool ListingKept();

  ShareManager& shares_;
  ConfigStore& config_;
  DirectoryServerView& server_;
  platform::Clock& clock_;
  const std::atomic<bool>& keepRunning_;
  std::atomic<bool> running_{true};
  std::atomic<uint64_t> passes_{0};
  // The user of the last pass's card, and the count of log-ins the thread has looked at.
  std::atomic<uint32_t> passUid_{0};
  uint64_t loginsSeen_ = 0;
  bool wholeNext_ = false;  // the next pass sends the listing whole (the upload thread's)
  std::thread thread_;
};

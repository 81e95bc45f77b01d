/*
 * Keeps the directory server's copy of this user's shared listing up to date from one background
 * thread. Each pass builds the listing, compares its size, digest and user with those stored in
 * the settings after the last whole upload, and sends either a short date notice or the compressed
 * whole. Between passes the thread sleeps in slices and ends the pause early when another user has
 * logged in or the server no longer has the listing. Every exchange opens its own connection, and
 * Stop clears running_, which the network calls watch as well.
 */
#include "service/transfer/directory_upload.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include <zlib.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/net/net_io.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "platform/thread_name.h"
#include "service/foundation/config_store.h"
#include "service/transfer/share_manager.h"

using namespace svcxml;

// CompressListing puts this uncompressed text before the zlib data. The length asserted below
// leaves out the literal's terminating zero, which is not sent.
const char kListingPayloadHead[] = "<Version>2</Version>";
static_assert(sizeof(kListingPayloadHead) - 1 == kListingPayloadHeadBytes, "the head is 20 bytes");

namespace {

// A text message: its bytes and the terminating zero.
std::string TextFrame(const std::string& text) { return text + std::string(1, '\0'); }

// A frame is a 4-byte length, low byte first, and then the payload: 300 bytes go out behind 2C 01
// 00 00. The length does not count the head itself.
bool SendFrame(int fd, const std::string& payload, const net::Deadline& deadline,
               const std::atomic<bool>* keepRunning) {
  const auto length = static_cast<uint32_t>(payload.size());
  const unsigned char head[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                 static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  return net::SendAll(fd, head, sizeof head, deadline, keepRunning) &&
         net::SendAll(fd, payload.data(), payload.size(), deadline, keepRunning);
}

// One answer frame's text (up to its first zero byte); empty when none came whole in time, or
// it is longer than an answer can be.
std::string ReadAnswer(int fd, const net::Deadline& deadline, const std::atomic<bool>* keepRunning) {
  std::string bytes;
  char buffer[512];
  for (;;) {
    // The stream may deliver the head and the text in any pieces, so the head is looked at again
    // after each receive until the whole frame is there.
    if (bytes.size() >= 4) {
      const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
      // The top byte is cast before its shift because 255 << 24 does not fit the int it would be
      // promoted to.
      const uint32_t length = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
      // Refused on the announced length alone, before its bytes are collected, which bounds how
      // much an answer can make this buffer grow.
      if (length > DirectoryUpload::kMaxAnswerBytes) return {};
      if (bytes.size() >= 4 + static_cast<size_t>(length)) {
        const std::string text = bytes.substr(4, length);
        return text.substr(0, text.find('\0'));
      }
    }
    const ssize_t got = net::ReceiveWithDeadline(fd, buffer, sizeof buffer, deadline, keepRunning);
    if (got <= 0) return {};
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

// The total travels as two 32-bit numbers, the high one only when it is needed: 5,000,000,000
// gives SSL 705032704 and SSH 1.
std::string MakeSiteText(uint32_t siteWord, uint64_t total, const MD5Digest& digest, const std::string& listing) {
  const auto low = static_cast<uint32_t>(total);
  const auto high = static_cast<uint32_t>(total >> 32);
  std::string inner = XmlMakeElement("SUID", UIntToString(siteWord)) + XmlMakeElement("SSL", UIntToString(low));
  if (high != 0) inner += XmlMakeElement("SSH", UIntToString(high));
  inner += XmlMakeElement("SMD5", digest.ToHex());
  // Each element re-made, so that every RI element ends with one line feed.
  std::string tag, value;
  size_t pos = 0;
  while (XmlSplitChildren(listing, tag, value, pos)) inner += XmlMakeElement(tag, value);
  return XmlMakeElement("Site", inner);
}

DirectoryUpload::DirectoryUpload(ShareManager& shares, ConfigStore& config, DirectoryServerView& server,
                                 platform::Clock& clock, const std::atomic<bool>& keepRunning)
    : shares_(shares), config_(config), server_(server), clock_(clock), keepRunning_(keepRunning) {}

DirectoryUpload::~DirectoryUpload() { Stop(); }

bool DirectoryUpload::Start() {
  // Stop leaves running_ false and no method here raises it again, so a stopped upload cannot be
  // started a second time.
  if (thread_.joinable() || !running_.load()) return false;
  try {
    thread_ = std::thread([this] { UploadThread(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// The flag is cleared before the wake: a thread woken first could find it still set and go back to
// sleep. The joinable test lets the destructor call this again after an earlier Stop.
void DirectoryUpload::Stop() {
  running_.store(false);
  clock_.Wake();
  if (thread_.joinable()) thread_.join();
}

void DirectoryUpload::UploadThread() {
  platform::NameThisThread("dir-upload");
  while (KeepGoing()) {
    int64_t pause = kIdlePeriodMs;
    if (config_.GetInt("UID") != 0 && !platform::FileExists(PunishMarkerPath())) {
      // An exception leaving the thread's function would end the process. A pass that throws is
      // followed by the same long pause as one that went through.
      try {
        UploadDirectory();
      } catch (const std::exception& e) {
        LogPrintf("directory upload: %s", e.what());
      }
      pause = kUploadPeriodMs;
    }
    Pause(pause);
  }
}

void DirectoryUpload::Pause(int64_t ms) {
  // The pause is measured from here, before the pass is counted.
  const int64_t end = clock_.NowMs() + ms;
  int64_t nextCheck = clock_.NowMs() + kListingCheckMs;
  passes_.fetch_add(1);
  while (KeepGoing()) {
    const int64_t left = end - clock_.NowMs();
    if (left <= 0) return;
    // A log-in as another user ended: that user's listing goes out now.
    const uint64_t logins = server_.LoginsDone();
    if (logins != loginsSeen_) {
      // Noted before the comparison, so each log-in is judged once; one by the same user does not
      // cut the pause short.
      loginsSeen_ = logins;
      if (AccountSwitched()) return;
    }
    // A server that lost the listing (it restarted without it) gets it whole at once.
    if (clock_.NowMs() >= nextCheck) {
      nextCheck = clock_.NowMs() + kListingCheckMs;
      if (!ListingKept()) {
        wholeNext_ = true;
        return;
      }
    }
    // Sliced to look at the service's own flag, which its stop clears before it stops this, and
    // at the log-ins.
    clock_.SleepUntilWoken(std::min(left, kWaitSliceMs), running_);
  }
}

// A zero on either side means no card yet or no pass yet, and neither is a switch.
bool DirectoryUpload::AccountSwitched() const {
  const uint32_t uid = server_.CardUid();
  const uint32_t last = passUid_.load();
  return uid != 0 && last != 0 && uid != last;
}

bool DirectoryUpload::WaitForCard() {
  // The first pass runs before the log-in has brought the card.
  while (server_.CardUid() == 0) {
    if (!KeepGoing()) return false;
    // The clock's Wake does not shorten this sleep, so a stop can take up to one poll period to be
    // noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(kCardPollMs));
  }
  return KeepGoing();
}

// Returns what was sent or the step that failed; the caller pauses the same way after either, so a
// failed pass is made up for by a later one.
DirectoryUpload::Result DirectoryUpload::UploadDirectory() {
  if (!WaitForCard()) return Result::Stopped;
  // The log-ins ended so far are this pass's: the pause after it waits for a later one.
  loginsSeen_ = server_.LoginsDone();
  // Read after the log-in count: a log-in that falls between the two is looked at again in the
  // pause. In the opposite order it would count as seen while the pass still ran under the old
  // user.
  const uint32_t uid = server_.CardUid();
  passUid_.store(uid);
  const bool whole = std::exchange(wholeNext_, false);
  NetAddress address;
  if (!ServerAddress(address)) return Result::NoServer;
  std::string site;
  if (!BuildSiteText(site)) return Result::BuildFailed;

  MD5Digest digest;
  digest.Compute(site.data(), site.size());
  const std::string digestText = digest.ToHex();
  const auto lastSize = static_cast<uint32_t>(config_.GetInt("LastDirSize"));
  const auto lastTime = static_cast<uint32_t>(config_.GetInt("LastDirTime"));
  const int64_t now = clock_.WallSeconds();
  // The same listing, sent under the same user: the server holds it already.
  const bool unchanged = lastSize == static_cast<uint32_t>(site.size()) &&
                         config_.GetString("LastDirMD5") == digestText &&
                         static_cast<uint32_t>(config_.GetInt("LastDirUID")) == uid;
  // The stored time is that of the last whole upload and a date notice does not move it, so even
  // an unchanged listing goes out whole again once this period is over.
  if (unchanged && !whole && now - static_cast<int64_t>(lastTime) < kFullUploadAfterSeconds) {
    std::string answer;
    const Result dated = Send(address, "UpdateUploadDate", false, {}, &answer);
    // Only an answer with an Err element counts as a refusal; with none, or with no answer at all,
    // the pass ends here.
    if (dated != Result::DateOnly || !XmlFindElement(answer, "Err")) return dated;
    // The server has no listing to date: it gets the whole one.
    LogPrintf("the directory server refused the date notice (%s); the whole listing goes out",
              QuoteForLog(XmlGetValue(answer, "Err")).c_str());
  }
  return SendWhole(address, site, digestText, uid, now);
}

bool DirectoryUpload::ServerAddress(NetAddress& address) {
  const ServerEntry directory = server_.Address();
  return !directory.host.empty() && directory.port != 0 &&
         ResolveNetAddress(address, directory.host.c_str(), directory.port);
}

// Answers false only on an explicit refusal. When there is nothing to ask about (no card, no
// upload by this user, the marker file present, no address), or the exchange fails, the listing is
// taken as kept, so a network fault does not set off a whole upload.
bool DirectoryUpload::ListingKept() {
  const uint32_t uid = server_.CardUid();
  NetAddress address;
  if (uid == 0 || config_.GetString("LastDirMD5").empty() ||
      static_cast<uint32_t>(config_.GetInt("LastDirUID")) != uid || platform::FileExists(PunishMarkerPath()) ||
      !ServerAddress(address)) {
    return true;
  }
  std::string answer;
  if (Send(address, "UpdateUploadDate", false, {}, &answer) != Result::DateOnly || !XmlFindElement(answer, "Err")) {
    return true;
  }
  LogPrintf("the directory server holds the listing no more (%s); the whole listing goes out",
            QuoteForLog(XmlGetValue(answer, "Err")).c_str());
  return false;
}

DirectoryUpload::Result DirectoryUpload::SendWhole(const NetAddress& address, const std::string& site,
                                                   const std::string& digestText, uint32_t uid, int64_t now) {
  const std::optional<std::string> payload = CompressListing(site);
  if (!payload) {
    LogLine(GBK("压缩目录失败"));
    return Result::CompressFailed;
  }
  const Result sent = Send(address, "InsertResource", true, *payload);
  if (sent != Result::Full) return sent;
  LogFormat("%zu\n", payload->size());
  // The server holds this listing now: later passes compare with it.
  config_.SetInt("LastDirSize", static_cast<int32_t>(site.size()));
  // The two casts keep the bits of times beyond the signed range: 3,000,000,000 is stored as
  // -1294967296, and the cast in UploadDirectory turns it back.
  config_.SetInt("LastDirTime", static_cast<int32_t>(static_cast<uint32_t>(now)));
  config_.SetString("LastDirMD5", digestText);
  config_.SetInt("LastDirUID", static_cast<int32_t>(uid));
  return Result::Full;
}

// The server gets the command, the card and, for a whole upload, the payload, in that order. The
// result tells what went out, not what the server thought of it; callers that care pass answer and
// look for Err themselves.
DirectoryUpload::Result DirectoryUpload::Send(const NetAddress& address, const std::string& command, bool withPayload,
                                              const std::string& payload, std::string* answer) {
  net::UniqueFd fd = net::OpenSocket(SOCK_STREAM, false);
  // One deadline covers the connect, all frames and the answer together, so a slow step leaves
  // less time for the rest.
  const net::Deadline deadline = net::Deadline::RealTime(kNetworkTimeoutMs);
  if (!fd.IsValid() || !net::ConnectWithDeadline(fd.Get(), address.ToSockaddr(), deadline, &running_)) {
    return Result::NotConnected;
  }
  const std::string card = server_.CardText();
  // Text frames count their terminating zero in the length; the binary payload has none.
  bool sent = SendFrame(fd.Get(), TextFrame(XmlMakeElement("Command", command)), deadline, &running_) &&
              SendFrame(fd.Get(), TextFrame(card), deadline, &running_);
  if (sent && withPayload) sent = SendFrame(fd.Get(), payload, deadline, &running_);
  if (!sent) return Result::SendFailed;
  if (answer != nullptr) {
    // Nothing more goes out; the server may answer before it closes.
    ::shutdown(fd.Get(), SHUT_WR);
    *answer = ReadAnswer(fd.Get(), deadline, &running_);
  }
  return withPayload ? Result::Full : Result::DateOnly;
}

// No exception leaves this method, and on failure site is emptied, so a half-built text cannot be
// taken for a listing.
bool DirectoryUpload::BuildSiteText(std::string& site) {
  try {
    // The recursive listing refills the folder totals that later listings for peers show.
    shares_.ClearListingCache();
    uint64_t total = 0;
    MD5Digest digest;
    const std::string listing = shares_.ListDirectory("/", true, total, digest);
    site = MakeSiteText(shares_.SiteWord(), total, digest, listing);
    return true;
  } catch (const std::exception& e) {
    LogPrintf("directory listing failed, nothing uploaded: %s", e.what());
  } catch (...) {
    LogPrintf("directory listing failed, nothing uploaded");
  }
  site.clear();
  return false;
}

std::optional<std::string> DirectoryUpload::CompressListing(const std::string& text) {
  try {
    const uLong bound = compressBound(static_cast<uLong>(text.size()));
    // Room for the head plus zlib's worst case, so compress does not run out of space whatever the
    // text holds.
    std::string payload(kListingPayloadHeadBytes + bound, '\0');
    std::memcpy(payload.data(), kListingPayloadHead, kListingPayloadHeadBytes);
    // Goes in as the room available and comes back as the bytes used: 1,000 compressed bytes leave
    // a payload of 1,020 after the resize.
    uLongf length = bound;
    if (compress(reinterpret_cast<Bytef*>(payload.data() + kListingPayloadHeadBytes), &length,
                 reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size())) != Z_OK) {
      LogLine("compress directory error ");
      return std::nullopt;
    }
    payload.resize(kListingPayloadHeadBytes + length);
    return payload;
  } catch (const std::bad_alloc&) {
    LogLine(GBK("压缩时内存申请错误"));
    return std::nullopt;
  }
}

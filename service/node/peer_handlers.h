#pragma once
// What the node does with one peer message: a request from another peer ("MsgTp" "ToSvr", the kind
// in "Fun"), an answer to one of its own requests, a notice the heartbeat server pushed (Punish,
// UnPunish, Pushdown), or a chat or friend message for the user. Each kind has one handler in a
// table keyed by the kind: requests in peer_requests.cpp, answers and notices in peer_answers.cpp.
// Directory listings and file digests are answered on small pools of threads, one for each kind
// (peer_answer_jobs.cpp), never on a worker: a listing never waits behind digests, which a folder
// download asks for by the thousand. Listings take turns fair among their askers (ListingScheduler:
// one asker or one address holds only a share of them, and the pauses between a listing's parts
// hold no thread). A listing refused a turn is answered at once that the node is busy (an AckDir
// whose SID is the request's with answerword::kListingBusySidBit set and whose listing says
// "BUSY"), so that the asker asks again within seconds; an asker that does not know that answer
// finds no request of that number and drops it. A digest that finds its pool full is dropped with
// a console line.
//
// Requests that make the node send or connect to an address a peer names (Passive, PassiveConn,
// ReqTraversal) never reach the any, loopback (unless the heartbeat server is there), broadcast or
// multicast addresses. PassiveConn and ReqTraversal are acted on only for a peer the node knows at
// that address; a Passive relayed by the heartbeat server is answered for any user (it is how a
// stranger behind no gateway first reaches this node), one straight from a peer only for a peer the
// node already had a route to, and at most one AckPassive goes to one address a second. Server
// notices count only when the heartbeat server relayed them. Answers to a datagram's source take
// the form (packed or text) of that datagram. A peer's own messages to the user (chats, notices,
// kinds without a handler) go to the desktop program at most PeerMessageLimit's number a window;
// a sender that floods has the rest dropped, with a count on the console. A listing (AckDir) or a
// digest (AckFileMd5) goes to the program only when it answers a request the program sent through
// the node (ExpectedAnswers; a digest a download asked for stays with the downloads), and at most
// kAnswersPerWindow a window from one sender; the others are dropped and counted.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "service/messages/net_address.h"
#include "service/node/answer_pool.h"
#include "service/node/expected_answers.h"
#include "service/node/listing_scheduler.h"
#include "service/node/node_identity.h"
#include "service/node/node_links.h"
#include "service/node/node_transport.h"
#include "service/node/peer_directory.h"
#include "service/node/peer_message_limit.h"
#include "service/node/user_queries.h"

// One ReqFileMd5 to answer; a refused one gets the empty digest.
struct Md5Request {
  uint32_t requester = 0;
  std::string sid;
  std::string path;
  NetAddress address;
  uint8_t version = 0;
  bool refused = false;
};

// One peer message as its handler gets it.
struct PeerMessage {
  uint32_t sender = 0;
  std::string message;  // the "Msg" value of the envelope
  std::string cnt;      // its "Cnt" value
  uint8_t version = 1;
  NetAddress source;  // the datagram's source; all zero when the server relayed the message
  bool Relayed() const { return source.HostIp() == 0 && source.HostPort() == 0; }
};

class PeerHandlers final : public NodeDispatch {
 public:
  // The clock times the pauses between a listing's parts and the spacing of AckPassive; it must
  // outlive the handlers.
  PeerHandlers(NodeIdentity& identity, PeerDirectory& directory, NodeTransport& transport, UserQueries& queries,
               const NodeLinks& links, const std::atomic<bool>& serving, platform::Clock& clock);
  PeerHandlers(const PeerHandlers&) = delete;
  PeerHandlers& operator=(const PeerHandlers&) = delete;

  void DispatchPeerMessage(uint32_t sender, const std::string& message, uint8_t version,
                           const NetAddress& source) override;
  // Server-pushed download into the cache folder.
  void OnPushdown(const std::string& message);

  // The pools: listings on more threads (a listing under way has one to build it), digests with a
  // longer queue (each is quick, and they come in bursts).
  static constexpr size_t kListingThreads = 8;
  static constexpr size_t kListingQueue = 32;
  static constexpr size_t kDigestThreads = 4;
  static constexpr size_t kDigestQueue = 64;
  // The listings under way and waiting, and the shares of them one asker (user id and address)
  // and one IP address hold: a few askers, or a few addresses, cannot take every turn.
  static constexpr ListingScheduler::Limits kListingLimits{.underWay = kListingThreads,
                                                           .waiting = kListingQueue,
                                                           .askerUnderWay = 2,
                                                           .askerWaiting = 4,
                                                           .addressUnderWay = 4,
                                                           .addressWaiting = 16};

  // The AckDir texts that answer a listing request, one per part (with a console line of who
  // asked); the listing scheduler sends them with SendDirAnswer, half a second apart.
  std::vector<std::string> AnswerDirRequest(const DirRequest& job);
  void SendDirAnswer(const DirRequest& job, const std::string& text);
  // The file-digest answer, run on its pool.
  void AnswerMd5Request(const Md5Request& job);
  // Gives a listing its turn; when it gets none, answers that the node is busy instead (and
  // writes a console line). False when the listing was refused.
  bool SubmitListing(const DirRequest& job);
  // Queues a digest; false (and a console line) when its pool is full.
  bool SubmitDigest(const Md5Request& job);
  AnswerPool& Listings() { return listings_; }
  ListingScheduler& ListingTurns() { return listingTurns_; }
  AnswerPool& Digests() { return digests_; }
  // Listings in progress end (their parts not yet sent are dropped); queued answers are dropped.
  void Stop();

  // The program's answers from one sender in a window of PeerMessageLimit::kWindowMs: many more
  // than a peer's listing pool sends in that time, far fewer than a flood.
  static constexpr uint32_t kAnswersPerWindow = 1000;
  // The desktop program sends a message to a user ("MSG"): a listing or digest it asks for is
  // waited for.
  void ExpectAnswer(uint32_t peer, const std::string& content);

 private:
  using Handler = void (PeerHandlers::*)(const PeerMessage&);
  using Table = std::unordered_map<std::string_view, Handler>;
  // Requests by "Fun", answers and notices by "MsgTp".
  static const Table& RequestTable();
  static const Table& AnswerTable();

  // Requests (peer_requests.cpp).
  void OnReqDescribe(const PeerMessage& m);
  void OnWhoAreYou(const PeerMessage& m);
  void OnPassive(const PeerMessage& m);
  void OnPassiveConn(const PeerMessage& m);
  void OnReqDir(const PeerMessage& m);
  void OnReqFriend(const PeerMessage& m);
  void OnReqQueue(const PeerMessage& m);
  void OnReqFileMd5(const PeerMessage& m);
  void OnReqTraversal(const PeerMessage& m);
  void OnReqNatInfo(const PeerMessage& m);
  std::string MakeFriendAnswer();

  // Answers and notices (peer_answers.cpp).
  void OnIgnored(const PeerMessage& m);
  void OnAckDescribe(const PeerMessage& m);
  void OnPunishNotice(const PeerMessage& m);
  void OnAckDir(const PeerMessage& m);
  void OnForUser(const PeerMessage& m);
  void OnAckQueue(const PeerMessage& m);
  void OnAckFileMd5(const PeerMessage& m);
  void OnAckNatInfo(const PeerMessage& m);
  void OnPushdownNotice(const PeerMessage& m);
  void OnChat(const PeerMessage& m);
  void OnPunish(const std::string& message, bool punish);
  // An answer for the desktop program: it answers one of its requests and its sender is within
  // the limit.
  bool AdmitAnswer(const PeerMessage& m, ExpectedAnswers::Kind kind);
  std::string FilterListing(const std::string& message);

  // Tells the asker of a listing that could not be queued that the node is busy.
  void AnswerBusy(const DirRequest& job);

  // At most one AckPassive to one address a second; true when this one may go.
  bool AckPassiveDue(const NetAddress& target);

  // Shared steps (peer_handlers.cpp).
  void NotifyUI(uint32_t sender, const std::string& message);
  // Replies to the message's source in the form of its datagram, or through the table's route
  // when the server relayed it.
  void ReplyToSource(const PeerMessage& m, const std::string& content, const std::string& type);
  void StoreNat(uint32_t sender, const std::string& values, bool signedAddresses);

  NodeIdentity& identity_;
  PeerDirectory& directory_;
  NodeTransport& transport_;
  UserQueries& queries_;
  const NodeLinks& links_;
  const std::atomic<bool>& serving_;
  platform::Clock& clock_;
  AnswerPool listings_{kListingThreads, kListingQueue, "peer-listing"};
  ListingScheduler listingTurns_{listings_, clock_, [this](const DirRequest& job) { return AnswerDirRequest(job); },
                                 [this](const DirRequest& job, const std::string& text) { SendDirAnswer(job, text); },
                                 kListingLimits};
  AnswerPool digests_{kDigestThreads, kDigestQueue, "peer-digest"};
  PeerMessageLimit fromPeers_{clock_};  // the peers' own messages to the user, bounded per sender
  ExpectedAnswers expected_{clock_};    // the program's requests waiting for answers
  PeerMessageLimit answersFromPeers_{clock_, kAnswersPerWindow};  // their answers, bounded per sender
  std::mutex ackPassiveLock_;                                     // guards the map below
  std::unordered_map<uint64_t, int64_t> lastAckPassive_;          // target address and port -> clock ms
};

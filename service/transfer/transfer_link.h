#pragma once
// One TCP link of a peer source to the peer's file server: a framed connection whose events go
// to its owner, naming the link, so that the owner can tell its current link from one it has
// given up (a link is never linked again once stopped; a source that queues again makes a new
// one). Events run on the link's own threads and on its route threads; the owner stops a link
// from another thread.
//
// A route through a gateway gets the link its socket from the route threads (route_threads.h):
// the connection the peer opened towards this node, or one a traversal connect made.

#include "service/messages/framed_connection.h"
#include "service/transfer/route_threads.h"
#include "service/transfer/transfer_frame.h"

class TransferLink;

class TransferLinkEvents {
 public:
  virtual ~TransferLinkEvents() = default;
  virtual void OnLinkEvent(TransferLink& link, int code) = 0;
};

class TransferLink final : public FramedConnection, private RouteEnd {
 public:
  // BLOCK frames, one after the other, are read into a few buffers used again and again (a run's
  // worth are kept until the run is whole).
  static constexpr size_t kPooledFrames = kBlocksPerRun + 2;

  TransferLink(TransferLinkEvents& owner, platform::Clock& clock)
      : FramedConnection(clock), owner_(owner), routes_(*this, clock) {
    UseFramePool(kBlockFrameSize + 1, kPooledFrames);
  }
  ~TransferLink() override { Stop(); }

  int OnEvent(int code) override {
    owner_.OnLinkEvent(*this, code);
    return 0;
  }

  RouteThreads& Routes() { return routes_; }
  // The route threads end first, then the connection's own.
  void Stop() {
    routes_.Stop();
    FramedConnection::Stop();
  }

 private:
  void TakeConnection(NetSocket& socket, int eventCode) override {
    if (AdoptSocket(socket) && StartThreads()) OnEvent(eventCode);
  }
  void RouteFailed() override {
    if (RecordFailure("ThreadTraversalConnect")) OnEvent(kConnectFailed);
  }

  TransferLinkEvents& owner_;
  RouteThreads routes_;
};

#pragma once
// One TCP link of a peer source to the peer's file server: a framed connection whose events go
// to its owner, naming the link, so that the owner can tell its current link from one it has
// given up (a link is never linked again once stopped; a source that queues again makes a new
// one). Events run on the link's own threads; the owner stops a link from another thread.

#include "service/messages/framed_connection.h"

class TransferLink;

class TransferLinkEvents {
 public:
  virtual ~TransferLinkEvents() = default;
  virtual void OnLinkEvent(TransferLink& link, int code) = 0;
};

class TransferLink final : public FramedConnection {
 public:
  explicit TransferLink(TransferLinkEvents& owner) : owner_(owner) {}
  ~TransferLink() override { Stop(); }

  int OnEvent(int code) override {
    owner_.OnLinkEvent(*this, code);
    return 0;
  }

 private:
  TransferLinkEvents& owner_;
};

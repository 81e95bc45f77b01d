#include "service/node/peer_node.h"

#include <new>

PeerNode* g_peerNode = nullptr;

namespace {

PeerNode* instanceSlot = nullptr;

}  // namespace

void PeerNode::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) PeerNode();
}

PeerNode* PeerNode::GetInstance() { return instanceSlot; }

bool PeerNode::Start(bool serving) { return false; }

#include "service/node/m_peer2_user_svr.h"

#include <new>

MPeer2UserSvr* g_peer2UserSvr = nullptr;

namespace {

MPeer2UserSvr* instanceSlot = nullptr;

}  // namespace

void MPeer2UserSvr::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) MPeer2UserSvr();
}

MPeer2UserSvr* MPeer2UserSvr::GetInstance() { return instanceSlot; }

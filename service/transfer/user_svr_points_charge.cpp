/*
 * Passes a points charge on to the user-server client's own queue call.
 */
#include "service/transfer/user_svr_points_charge.h"

#include "service/node/m_peer2_user_svr.h"

void UserSvrPointsCharge::QueueChgAccount(int32_t change, const std::string& reason) {
  userSvr_.QueueChgAccount(change, reason.c_str());
}

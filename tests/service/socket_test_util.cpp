/*
 * Arms a zero-second linger before closing, which makes TCP drop unsent data and reset.
 */
#include "tests/service/socket_test_util.h"

#include <sys/socket.h>

namespace sockettest {

void CloseWithReset(NetSocket& socket) {
  linger hard{1, 0};
  setsockopt(socket.Handle(), SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
  socket.Close();
}

}  // namespace sockettest

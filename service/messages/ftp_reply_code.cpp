/*
 * Builds the code digit by digit: "230-Hi" gives -230, "230 Hi" gives 230 and "23 x" gives 0.
 */
#include "service/messages/ftp_reply_code.h"

int FtpReplyCode(const std::string& line) {
  int value = 0;
  size_t digits = 0;
  while (digits < 3 && digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
    value = value * 10 + (line[digits] - '0');
    ++digits;
  }
  if (digits < 3) return 0;
  if (line.size() > 3 && line[3] == '-') return -value;
  return value;
}

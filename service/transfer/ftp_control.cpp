/*
 * Runs the client's half of FTP over a control socket and one passive data socket. A command goes
 * out as one line through SendCommand, which then reads the whole reply; the callers judge it by
 * the first digit of the code left in lastCode_. Connect comes first, then Login, and Passive
 * opens the data socket for a following transfer command. An interrupt from another thread clears
 * a shared flag and wakes both sockets, and the waiting step returns kInterrupted rather than an
 * ordinary failure.
 */
#include "service/transfer/ftp_control.h"

#include <arpa/inet.h>

#include <cstdio>

#include "common/log.h"
#include "common/log_quote.h"
#include "common/net/net_io.h"
#include "common/tagged_text.h"
#include "service/messages/ftp_reply_code.h"
#include "service/transfer/protocol_argument.h"

namespace {

// Lines of one multi-line reply at most; a server that sends more is not answering.
constexpr int kMaxReplyLines = 1000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// address.address is already in network byte order, as inet_ntop expects, so it is copied without
// conversion.
std::string DottedIp(const NetAddress& address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr ip{};
  ip.s_addr = address.address;
  inet_ntop(AF_INET, &ip, text, sizeof text);
  return text;
}

}  // namespace

bool ParsePassiveReply(const std::string& reply, std::string& address, uint16_t& port) {
  size_t pos = reply.find('(');
  if (pos == std::string::npos) return false;
  ++pos;
  unsigned numbers[6] = {};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      if (pos >= reply.size() || reply[pos] != ',') return false;
      ++pos;
      while (pos < reply.size() && reply[pos] == ' ') ++pos;
    }
    const size_t start = pos;
    // Three digits at most keep value small, so 999 is still read and then refused as above 255.
    unsigned value = 0;
    while (pos < reply.size() && IsDigit(reply[pos]) && pos - start < 3) value = value * 10 + (reply[pos++] - '0');
    if (pos == start || value > 255) return false;
    numbers[i] = value;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", numbers[0], numbers[1], numbers[2], numbers[3]);
  address = text;
  port = static_cast<uint16_t>(numbers[4] * 256 + numbers[5]);
  return true;
}

void FtpControl::Interrupt() {
  // Cleared before the sockets are woken, so that a connect ended by this call finds the flag
  // false and is reported as interrupted, not failed.
  awake_ = false;
  control_.Interrupt();
  data_.Interrupt();
}

void FtpControl::ClearInterrupt() {
  awake_ = true;
  control_.ClearInterrupt();
  data_.ClearInterrupt();
}

// The short time-out is for later reads and sends; the connect has its own longer deadline. A
// failed socket is left for the caller to close.
bool FtpControl::ConnectSocket(InterruptibleSocket& socket, const NetAddress& address) {
  if (!socket.CreateTcp()) return false;
  socket.SetTimeout(kTimeoutMs);
  return net::ConnectWithDeadline(socket.Handle(), address.ToSockaddr(),
                                  net::Deadline::OnClock(clock_, kConnectTimeoutMs), &awake_);
}

int FtpControl::Connect(const std::string& host, uint16_t port) {
  if (!ConnectSocket(control_, NetAddress::Resolve(host, port))) {
    control_.Close();
    return awake_ ? -1 : NetSocket::kInterrupted;
  }
  control_.GetPeerName();
  greeting_ = true;
  std::string line;
  const int read = ReadReply(line);
  greeting_ = false;
  // From here on a failure leaves the control socket open; Quit closes it.
  if (read < 1) return read;
  if (lastCode_ / 100 != 2) return 0;
  host_ = host;
  port_ = port;
  return 1;
}

int FtpControl::ReadLine(std::string& line) {
  char buffer[kReplyMax];
  const int read = control_.ReadLine(buffer, kReplyMax);
  // Negative results other than a wake-up become -1, so callers have two failures to tell apart.
  if (read < 0) return read == NetSocket::kInterrupted ? read : -1;
  line.assign(buffer, static_cast<size_t>(read));
  if (greeting_ && read > 0) LogLine(svcxml::XmlMakeElement("RES", QuoteForLog(WithoutLineEnd(line))));
  return read;
}

int FtpControl::ReadReply(std::string& line) {
  // Stays 0 unless a complete reply arrives, also when a multi-line reply breaks off midway.
  lastCode_ = 0;
  int read = ReadLine(line);
  if (read <= 0) return read;
  // A negative code marks the first line of a multi-line reply: after -220, lines are read until
  // one gives exactly 220.
  int code = FtpReplyCode(line);
  if (code < 0) {
    // A multi-line reply ends with the line that begins with its code and a blank; the lines in
    // between may begin with anything.
    code = -code;
    for (int lines = 0;; ++lines) {
      if (lines >= kMaxReplyLines) return -1;
      read = ReadLine(line);
      if (read <= 0) return read;
      if (FtpReplyCode(line) == code) break;
    }
  }
  lastCode_ = code;
  return read;
}

int FtpControl::SendCommand(const std::string& command, const std::string& argument, std::string& reply) {
  // Cleared even if nothing is sent, so a caller that tests lastCode_ cannot take the previous
  // command's success for this one's.
  lastCode_ = 0;
  if (!IsSafeProtocolArgument(argument)) {
    LogPrintf("FTP %s not sent: its argument holds a line break or a zero byte", command.c_str());
    return -1;
  }
  const std::string text = command + " " + argument + "\r\n";
  // A failed send shows as a failed read.
  control_.SendAll(text.data(), static_cast<int>(text.size()));
  const int read = ReadReply(reply);
  return read < 1 ? read : 1;
}

int FtpControl::Login(const std::string& user, const std::string& password) {
  std::string reply;
  int result = SendCommand("USER", user, reply);
  if (result < 0) return result;
  if (lastCode_ / 100 == 2) return 1;
  // Only a 3xx answer asks for the password. With no reply at all the code is 0, which ends here
  // as a refusal.
  if (lastCode_ / 100 != 3) return 0;
  result = SendCommand("PASS", password, reply);
  if (result < 0) return result;
  if (lastCode_ / 100 != 2) return 0;
  user_ = user;
  return 1;
}

int FtpControl::SetType(bool binary) {
  std::string reply;
  const int result = SendCommand("TYPE", binary ? "I" : "A", reply);
  // Other failed reads need no test of their own: they leave lastCode_ at 0, which the next line
  // turns into 0.
  if (result == NetSocket::kInterrupted) return result;
  if (lastCode_ / 100 != 2) return 0;
  transferType_ = binary ? 1 : 0;
  return 1;
}

int FtpControl::Passive() {
  std::string reply;
  const int result = SendCommand("PASV", "", reply);
  if (result == NetSocket::kInterrupted) return result;
  if (lastCode_ / 100 != 2) return 0;
  passive_ = true;
  std::string named;
  uint16_t port = 0;
  if (!ParsePassiveReply(reply, named, port)) {
    LogPrintf("PASV answer without an address: %s", QuoteForLog(WithoutLineEnd(reply)).c_str());
    return 0;
  }
  return OpenDataConnection(named, port);
}

int FtpControl::OpenDataConnection(const std::string& named, uint16_t port) {
  // Only the port is taken from the answer: the data goes to the server we are connected to.
  NetAddress server = control_.PeerAddress();
  // The port in the address is kept in network byte order.
  server.port = htons(port);
  // The comparison decides only whether a line is logged; a server that names another address is
  // still reached at its control address.
  if (named != DottedIp(server)) {
    LogPrintf("PASV answer names %s; the data connection goes to the server at %s", QuoteForLog(named).c_str(),
              DottedIp(server).c_str());
  }
  if (!ConnectSocket(data_, server)) {
    data_.Close();
    return awake_ ? 0 : NetSocket::kInterrupted;
  }
  return 1;
}

int FtpControl::Size(const std::string& path, uint64_t& size) {
  std::string reply;
  const int result = SendCommand("SIZE", path, reply);
  if (result < 1) return result;
  if (lastCode_ / 100 != 2) return -1;
  // For "213 1048576" the digits start after the first blank, at index 4, and give 1048576.
  size_t pos = reply.find(' ');
  if (pos == std::string::npos) return -1;
  ++pos;
  const size_t start = pos;
  // Nineteen digits cannot overflow: 9999999999999999999 is still below 2^64.
  uint64_t value = 0;
  while (pos < reply.size() && IsDigit(reply[pos]) && pos - start < 19) value = value * 10 + (reply[pos++] - '0');
  if (pos == start) return -1;
  size = value;
  return 1;
}

int FtpControl::Quit() {
  // Without a valid control socket nothing is sent. The data socket is not touched; CloseData ends
  // it.
  if (control_.IsValid()) {
    control_.SendAll("QUIT\r\n", 6);
    control_.Close();
  }
  return 1;
}

#pragma once
// The service's minimal FTP client: one control connection with the commands a download needs
// (USER, PASS, TYPE, PASV, SIZE, REST, RETR, QUIT) and one passive data connection. Both sockets
// are interruptible: Interrupt, from any thread, makes a read that waits on either of them (or the
// next one) return -9999, which every operation passes up unchanged, and ends a connect that is
// under way. Used by one thread at a time; it knows nothing of tasks or blocks.
//
// Two things are not taken from the server as given: the data connection always goes to the
// address the control connection is connected to (only the port of the PASV answer is used), and
// an argument holding CR, LF or a zero byte is never sent.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "service/messages/interruptible_socket.h"

// The address text ("a.b.c.d") and port of a PASV answer: the six numbers from the first "(" on,
// separated by commas. False when they are missing or a number is above 255.
bool ParsePassiveReply(const std::string& reply, std::string& address, uint16_t& port);

class FtpControl {
 public:
  static constexpr int kTimeoutMs = 2000;
  // Bytes of one reply line at most (a longer line is read as several).
  static constexpr int kReplyMax = 255;
  // A connection that takes longer than this (clock time) fails.
  static constexpr int kConnectTimeoutMs = 30000;

  // The clock times the sockets' waits; it must outlive the control.
  explicit FtpControl(platform::Clock& clock) : clock_(clock), control_(clock), data_(clock) {}
  FtpControl(const FtpControl&) = delete;
  FtpControl& operator=(const FtpControl&) = delete;

  // 1 when the server greets with 2xx, 0 for another code, the read's result (0, -1, -9999) when
  // no greeting came, -1 when the connection failed.
  int Connect(const std::string& host, uint16_t port);
  // 1 when logged in (USER answered 2xx sends no PASS), 0 when refused, negative when a read failed.
  int Login(const std::string& user, const std::string& password);
  // TYPE I (binary) or A: 1 on 2xx, 0 otherwise, -9999 when woken.
  int SetType(bool binary);
  // PASV and the data connection to the server at the answer's port: 1 when open, 0 when the
  // answer is not 2xx or the connection failed, -9999 when woken.
  int Passive();
  // 1 with the size on 2xx, -1 on another answer, the read's result when no answer came.
  int Size(const std::string& path, uint64_t& size);
  // Sends "command argument\r\n" and reads the reply; 1 with its final line in reply, the read's
  // result (0, -1, -9999) otherwise, -1 without sending when the argument is not safe to send.
  int SendCommand(const std::string& command, const std::string& argument, std::string& reply);
  // One complete reply (the lines of a multi-line reply up to its last); its last line in line.
  // The line's length, 0 when nothing could be read, -1 on failure, -9999 when woken.
  int ReadReply(std::string& line);
  // Sends QUIT without waiting for the answer and closes the control connection; always 1.
  int Quit();

  InterruptibleSocket& DataSocket() { return data_; }
  void CloseData() { data_.Close(); }

  // Safe from any thread: wakes both sockets and ends a connect under way.
  void Interrupt();
  // Drops a wake-up that no read took; the owner's thread calls it before new work.
  void ClearInterrupt();

  // The code of the last reply read (0 when none).
  int LastCode() const { return lastCode_; }
  bool PassiveMode() const { return passive_; }
  int TransferType() const { return transferType_; }
  const std::string& User() const { return user_; }

 private:
  // One line of at most kReplyMax bytes: its length, 0, -1 or -9999.
  int ReadLine(std::string& line);
  // A fresh socket connected to address within kConnectTimeoutMs; false when it failed or was
  // woken.
  bool ConnectSocket(InterruptibleSocket& socket, const NetAddress& address);
  // The data connection to the control connection's server at port; named is the address the
  // answer gave, only logged.
  int OpenDataConnection(const std::string& named, uint16_t port);

  const platform::Clock& clock_;
  InterruptibleSocket control_;
  InterruptibleSocket data_;
  std::atomic<bool> awake_{true};  // false from Interrupt until ClearInterrupt

  std::string host_;
  uint16_t port_ = 0;
  std::string user_;  // set when a password was accepted
  int transferType_ = 0;
  bool passive_ = false;
  int lastCode_ = 0;
  bool greeting_ = false;  // the lines being read are the greeting, printed as they come
};

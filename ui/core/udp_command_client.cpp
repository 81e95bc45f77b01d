/*
 * Builds command datagrams, queues them on the channel, and turns the channel's answers into calls
 * of sendMessage_. The Send methods run on the caller's thread and only queue bytes, while
 * OnReceive runs on the receive thread. The two sides share just the window handle, which
 * windowMutex_ guards. Nothing leaves or arrives until StartSender and StartReceiver of the base
 * class have been called.
 */
#include "ui/core/udp_command_client.h"

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/window_messages.h"

using namespace uixml;

namespace {

// The head of every command datagram: magic 0xE5D4 little-endian, then 14 zero bytes.
std::string CommandHead() {
  std::string head(16, '\0');
  head[0] = static_cast<char>(0xD4);
  head[1] = static_cast<char>(0xE5);
  return head;
}

// The head holds zero bytes, so the result must be handled by its length, never as a C string.
// PlainDatagram, for instance, is the 16 head bytes followed by a COMMAND element with 9015.
std::string CommandDatagram(const std::string& number, const std::string& elements) {
  return CommandHead() + XmlMakeElement("COMMAND", number) + elements;
}

}  // namespace

CUdpCommandClient::CUdpCommandClient(MessageSender sendMessage) : sendMessage_(std::move(sendMessage)) {}

CUdpCommandClient::~CUdpCommandClient() {
  // OnReceive must not run once this part is gone.
  StopReceiver();
  StopSender();
}

CUdpCommandClient& CUdpCommandClient::GetInstance() {
  static CUdpCommandClient client([](uint32_t window, uint32_t message, const std::string& text) {
    platform::SendMessageA(window, message, 0, reinterpret_cast<platform::LPARAM>(&text));
  });
  return client;
}

void CUdpCommandClient::SetWindow(uint32_t window) {
  std::lock_guard<std::mutex> hold(windowMutex_);
  window_ = window;
}

std::string CUdpCommandClient::QueryDatagram(const QueryRequest& request) {
  const std::string query = XmlMakeElement("Word", request.word) + XmlMakeElement("Type", IntToString(request.type)) +
                            XmlMakeElement("Ext", request.ext);
  return CommandDatagram("9012",
                         XmlMakeElement("HWND", UIntToString(request.window)) + XmlMakeElement("QueryRequest", query));
}

std::string CUdpCommandClient::PathDatagram(const std::string& path) {
  return CommandDatagram("9014", XmlMakeElement("Path", path));
}

std::string CUdpCommandClient::PlainDatagram() { return CommandDatagram("9015", ""); }

void CUdpCommandClient::SendQueryRequest(const QueryRequest& request) { Send(QueryDatagram(request)); }

void CUdpCommandClient::SendPathCommand(const std::string& path) { Send(PathDatagram(path)); }

void CUdpCommandClient::SendPlainCommand() { Send(PlainDatagram()); }

void CUdpCommandClient::OnReceive(const std::string& text) {
  const std::string command = XmlGetValue(text, "COMMAND");
  uint32_t message = 0;
  if (command == "9016")
    message = kUdpAnswer9016Message;
  else if (command == "9013")
    message = kUdpAnswer9013Message;
  else
    return;
  // The handle is copied and the lock released before delivery. A window that calls SetWindow
  // while it handles the answer would otherwise block on windowMutex_, still held by the receive
  // thread that waits for it.
  uint32_t window;
  {
    std::lock_guard<std::mutex> hold(windowMutex_);
    window = window_;
  }
  if (window != 0) sendMessage_(window, message, text);
}

// A small library that registers message names and sends to a window from its own code, as the
// bridge and the broadcast library do. It is built twice, as two libraries.

#include <cstdint>
#include <string>

#include "platform/window_messages.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT platform::UINT ProbeRegister(const char* name) { return platform::RegisterWindowMessageA(name); }

// Sends the registered message name to window with wParam pointing to sid (0: none) and lParam
// to text, both on this call's stack for the length of the call.
PROBE_EXPORT platform::LRESULT ProbeSend(platform::HWND window, const char* name, uint32_t sid, std::string text) {
  const platform::UINT message = platform::RegisterWindowMessageA(name);
  const platform::WPARAM wParam = sid == 0 ? 0 : reinterpret_cast<platform::WPARAM>(&sid);
  return platform::SendMessageA(window, message, wParam, reinterpret_cast<platform::LPARAM>(&text));
}

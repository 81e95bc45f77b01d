// An outdated broadcast library: no GetHisVersion.

#include "broadcast/api/brocast_exports.h"

void Init(platform::HWND, uint32_t, std::string, std::string, int32_t, std::string) {}
uintptr_t StartVornBrocastThread() { return 7; }
void EndVornBrocastThread() {}

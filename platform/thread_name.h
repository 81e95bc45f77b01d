#pragma once
// Names the calling thread after its job, so that /proc/<pid>/task/*/comm, top -H and a debugger
// tell the threads apart. The kernel keeps at most 15 bytes of a name; a longer one is cut there.

#include <string>

namespace platform {

inline constexpr size_t kMaxThreadNameLength = 15;

// Names the calling thread; a name is usually a lower-case job with a hyphen ("peer-work-2").
void NameThisThread(const std::string& name);
// The calling thread's name as the kernel holds it.
std::string ThisThreadName();

}  // namespace platform

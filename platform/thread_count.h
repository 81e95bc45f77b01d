#pragma once
// How many threads this process has (the entries of /proc/self/task): tests and the service's
// stop check with it that every thread a start made has ended.

namespace platform {

// -1 when the count cannot be read.
int ThreadCount();

}  // namespace platform

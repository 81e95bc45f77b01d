// Stands in for the service program in the desktop program's tests: takes the single-instance
// lock of the program folder given as its first argument (when there is one), writes "ready"
// into the file given as its second, and waits until it is ended.

#include <unistd.h>

#include <fstream>

#include "platform/named_mutex.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  platform::NamedMutex instance;
  if (argv[1][0] != '\0' && !instance.TryAcquire("VornSvr", argv[1])) return 1;
  std::ofstream(argv[2]) << "ready";
  for (;;) ::pause();
}

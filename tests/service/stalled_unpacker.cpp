// An unpacker that never finishes, whatever its arguments: it waits until it is killed.

#include <unistd.h>

int main() {
  for (;;) ::pause();
}

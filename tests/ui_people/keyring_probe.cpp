// vorn_people_keyring_probe FOLDER running|keep PASSWORD|take: the desktop program's keeper of a
// registration's password, run in a process of its own so that a test can hand it a session bus
// of its own (a process keeps the first session bus it reaches). Prints one line: "running 1" or
// "running 0", "kept" or "not kept", "taken <password>" or "none".

#include <cstdio>
#include <string>

#include "platform/text_encoding.h"
#include "ui/people/secret_service_keeper.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vorn_people_keyring_probe FOLDER running|keep PASSWORD|take\n");
    return 2;
  }
  std::string folder;
  if (!platform::Utf8ToGbk(argv[1], folder)) return 2;
  SecretServiceKeeper keeper(folder + "/");
  const std::string command = argv[2];
  if (command == "running") {
    std::printf("running %d\n", SecretServiceRunning() ? 1 : 0);
  } else if (command == "keep" && argc == 4) {
    std::printf("%s\n", keeper.Keep(argv[3]) ? "kept" : "not kept");
  } else if (command == "take") {
    std::string password;
    if (keeper.Take(password)) {
      std::printf("taken %s\n", password.c_str());
    } else {
      std::printf("none\n");
    }
  } else {
    return 2;
  }
  return 0;
}

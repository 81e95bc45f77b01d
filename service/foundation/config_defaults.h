#pragma once
// The built-in text of "config.xml": block A holds the server settings (rewritten from here at
// every upgrade and reload), block B the local settings (added only where the file lacks them).

#include <string>
#include <vector>

// The "Version" of the built-in text.
extern const char kConfigVersion[];

const std::string& ConfigBlockA();
const std::string& ConfigBlockB();

// The keys of block A that name a server host.
const std::vector<std::string>& ConfigServerHostKeys();

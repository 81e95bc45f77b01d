#pragma once
// Other users' addresses as the people windows judge them: whether an address stands for no
// usable address (a placeholder the servers hand out), and whether an address lies in a network
// given by its first three fields. Both compare whole dotted fields, never parts of the text, so
// "10.204.204.5" or "10.0.0.5" are real addresses.

#include <string>

// True when the text is no usable IPv4 address: not four dotted decimal fields of 0 to 255,
// "0.0.0.0", "0.0.0.1", or an address whose first two fields are 204 and 204.
bool IsPlaceholderAddress(const std::string& address);

// True when prefix is three dotted fields ("10.1.2") and the address's first three fields are
// the same numbers. An empty or malformed prefix holds no address.
bool IsInAddressPrefix(const std::string& address, const std::string& prefix);

#pragma once
// The "vorn://" links of the peer-directory lists: the parent folder of a link and its split into
// the peer and the folder.

#include <string>

// The folder part of a link: one trailing "/" dropped, the scheme written "vorn://" when its
// first seven characters spell it in any case, then everything up to and including the last "/";
// the link unchanged (trailing "/" included) when that last "/" is the one ending the scheme, and
// the empty text when there is no "/".
std::string NormalizeVornLink(const std::string& link);

// Splits a link with ParseVornLink: the peer (its user id in decimal) and the folder, the path up
// to its last "/" (that "/" excluded), the whole path when it has no "/", "/" when that leaves
// nothing. Answers ParseVornLink's result.
bool ParseLinkPath(const std::string& link, std::string& peer, std::string& folder);

// A folder path as it is asked for: "/" first, no final "/" unless it is the share's top.
std::string NormalFolderPath(std::string path);

#pragma once
// Path rules of the shares: which virtual paths a peer may name, and the check that a local
// path does not lead out of the folder it belongs to. Texts are GBK, where the byte of "\" can
// also be the second byte of a double-byte character, so separators are found by character.

#include <string>

// "私有资源": a folder of that name is never listed nor reached.
const std::string& PrivateFolderName();

// True when the text holds a "\" character (not a second byte of a double-byte character).
bool HasBackslash(const std::string& gbk);

// A virtual path a peer may name: it starts with "/", holds no "\", has no empty segment
// (but for one trailing "/"), no ".." segment and no private-folder segment.
bool IsAcceptableVirtualPath(const std::string& virtualPath);

// Removes one trailing "/" or "\" character, but keeps the file-system root "/".
std::string WithoutTrailingSeparator(const std::string& folder);

// True when the real location of path (links resolved; for a path that does not exist, of its
// nearest existing parent) is base or lies inside it, and no folder of it below base is a private
// folder (a link may lead into one). A base that does not exist holds nothing, so any path under
// it passes (it cannot be opened).
bool IsSharedRealLocation(const std::string& base, const std::string& path);

#pragma once
// Where downloads land on this machine. A name that a peer (a folder listing, a link) or a search
// server supplied becomes a path only inside the folder chosen for it; a duplicate download gets
// a numbered path that no task and no file has.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// folder joined with name (GBK), or nothing when the name could lead elsewhere: empty, "." or
// "..", holding "/" or "\" (a trail byte 0x5C of a double-byte character is no "\") or a control
// byte, or when the joined path does not lie directly inside folder.
std::optional<std::string> ConfinedChildPath(const std::string& folder, const std::string& name);

// The name part of a local path: the text after its last "/" or "\" (the whole path without one).
std::string LocalFileName(const std::string& path);
// The folder part of a local path: the text before its last "/" or "\" ("/" for a file at the top;
// "" without a separator).
std::string LocalFolderOf(const std::string& path);

// The path with "(N)" put into its file name (AddNumberToFileName: "a(1).txt", "README(1)") for the
// smallest N from first on whose path is not taken; number, when given, receives that N.
std::string FreeNumberedPath(const std::string& path, const std::function<bool(const std::string&)>& taken,
                             int32_t first = 1, int32_t* number = nullptr);

// The folder a download from a link is saved in: the folder chosen, else the share root, else the
// program folder's "Download".
std::string SaveFolderFor(const std::string& chosen, const std::string& shareRoot, const std::string& programDir);

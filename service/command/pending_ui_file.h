#pragma once
// The pending-text file ".\Chat\uimsg.xml": the texts kept for an absent desktop program, one
// "OffLineMsg" element per text in list order, lines ended with CR LF, no declaration and no
// root element. Each text is stored escaped ("&" "<" ">" and CR as entities), so a text holding
// its own elements, "</OffLineMsg>" or line breaks comes back byte for byte; an empty text is
// not stored, and an empty element met when reading is skipped rather than ending the file.

#include <string>
#include <vector>

// The file relative to the program folder.
inline constexpr const char kPendingUiFile[] = "Chat\\uimsg.xml";

std::string BuildPendingUiFile(const std::vector<std::string>& texts);
// Reads both LF and CR LF line ends; files of older versions (texts stored unescaped) read as
// they were written, as long as no text holds "&" or an "OffLineMsg" tag.
std::vector<std::string> ParsePendingUiFile(const std::string& bytes);

// The stored texts; none when the file is missing or unreadable.
std::vector<std::string> ReadPendingUiFile(const std::string& programDir);
// Replaces the file atomically (making "Chat" when needed); false when it could not be written.
bool WritePendingUiFile(const std::string& programDir, const std::vector<std::string>& texts);

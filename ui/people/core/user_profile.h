#pragma once
// The user's own profile as this computer keeps it: the file "UserInfo\<user id>.vrx" (e-mail,
// age, sex, picture, province, city and self-description, flat tagged elements in that order),
// the draft "UserInfo\tmp_reg.vrx" that carries a registration's typed data over to the next try
// and becomes the new user's profile, the picture number and self-description in the "Describe"
// element of "config.xml" (which the service answers other users' description requests from),
// and the fixed lists the dialogs choose from. Values read from a file are brought into range:
// a sex other than 0 or 1, a province outside the list and a picture outside 0 to 84 read as 0.

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"

inline constexpr int kProvinceCount = 35;
inline constexpr int kFixedQuestionCount = 5;
// A question the user typed rather than chose from the list.
inline constexpr int kOwnQuestion = -1;
// The longest nickname, in bytes of GBK.
inline constexpr size_t kLongestNickname = 23;
// The shortest password and typed question, in bytes of GBK.
inline constexpr size_t kShortestPassword = 6;
inline constexpr size_t kShortestOwnQuestion = 8;

// The 35 provinces in list order ("北京" ... "国外"; "江苏" stands at 5 and at 16), GBK.
const std::vector<std::string>& ProvinceNames();
// The five fixed password questions, GBK.
const std::vector<std::string>& FixedQuestions();
// The entry of FixedQuestions with that text, or kOwnQuestion for a question the user typed.
int QuestionIndexOf(const std::string& text);
// "男" and "女", GBK.
const std::vector<std::string>& SexNames();

struct UserProfile {
  std::string email;
  std::string age;  // digits as typed
  int sex = 0;      // 0 "男", 1 "女"
  int icon = 0;     // picture number, 0 to 84
  int province = 0;
  std::string city;
  std::string description;
  bool operator==(const UserProfile&) const = default;
};

// The sex, province and picture brought into their ranges (anything else reads as 0).
UserProfile ClampedProfile(UserProfile profile);

// programDir (ending with a separator) + "UserInfo\<uid>.vrx".
std::string ProfilePath(const std::string& programDir, UserId uid);
// The file's text: EMAIL, AGE, SEX, ICON, PROVINCE, CITY, DESCRIPTION.
std::string ProfileText(const UserProfile& profile);
// The values of a profile text, clamped; a missing element reads as empty (or 0).
UserProfile ParseProfile(const std::string& text);
// A missing or unreadable file gives the empty profile.
UserProfile ReadProfile(const std::string& path);
bool WriteProfile(const std::string& path, const UserProfile& profile);

// A registration's typed data, kept while its answer is awaited and for the next try.
struct RegistrationDraft {
  std::string nickname;
  std::string email;
  int icon = 0;
  std::string age;
  int sex = 0;
  int province = 0;
  std::string city;
  int question = 0;         // index of the fixed question, kOwnQuestion for a typed one
  std::string ownQuestion;  // the typed question, kept so that a retry shows it again
  std::string description;
  bool operator==(const RegistrationDraft&) const = default;
};

// programDir + "UserInfo\tmp_reg.vrx".
std::string RegistrationDraftPath(const std::string& programDir);
// NICK, EMAIL, ICON, AGE, SEX, PROVINCE, CITY, QUESTION, DESCRIPTION, and MYQUESTION with the
// typed question when there is one.
std::string RegistrationDraftText(const RegistrationDraft& draft);
// The values of a draft text, clamped like a profile's (the question to -1 .. 4); missing
// values read as empty or 0.
RegistrationDraft ParseRegistrationDraft(const std::string& text);

// The content of the "Describe" element: "FaceImage" with the picture number, then "Statement".
std::string DescribeContent(int face, const std::string& statement);
// Writes the "Describe" element of programDir + "config.xml"; false when the file is missing or
// has no "Configuration" element (nothing is written then).
bool WriteDescribe(const std::string& programDir, int face, const std::string& statement);
// "config.xml" of the program folder holds a "Describe" element with a value.
bool HasDescribe(const std::string& programDir);

// True when the text could end an element of these files and start another ("<" or ">").
bool BreaksTaggedFile(const std::string& text);

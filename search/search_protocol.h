#pragma once
// What the search library and the search server say to each other.
//
// The request is an HTTP GET of the server's address followed by form fields, values
// percent-encoded GBK bytes:
//   keyword search   key=<keyword>&type=<type filter>&max=<most results>
//   MD5 search       md5=<32 hexadecimal digits>&max=<most results>
// The answer's body is the result file the desktop program reads, as it stands:
//   <OrvikSearch>
//   <ResultNum>n</ResultNum> <FirstResultID>1</FirstResultID> <LastResultID>n</LastResultID>
//   <BadMD5/> (or BadMD5 holding the text that is no MD5)
//   <Result1> <Size/> <MD5/> <Name/> <Type/> <Invalid/> <Path/> <Time/> </Result1> ... <Resultn>
//   </OrvikSearch>
// each element on a line of its own. Path is the folder of the source, ending in "/" (a peer's
// "vorn://" folder, or the folder part of an HTTP or FTP address); Name the file name in it.

#include <cstdint>
#include <string>
#include <vector>

struct SearchRequest {
  bool byMd5 = false;
  std::string keyword;     // keyword search: words separated by blanks, all must match
  std::string typeFilter;  // keyword search: file types each followed by "|" ("mp3|"); "|": any
  std::string md5;         // MD5 search
  int32_t limit = 1000;    // the most results wanted
};

// Letters and digits stay, every other byte becomes "%" and two upper-case hexadecimal digits.
std::string PercentEncode(const std::string& bytes);
// "+" reads as a blank; false for a "%" not followed by two hexadecimal digits.
bool PercentDecode(const std::string& text, std::string& bytes);

// The form fields of a request.
std::string RequestFields(const SearchRequest& request);
// The server address followed by the fields; "?" or "&" goes between unless the address ends in
// one of them.
std::string RequestUrl(const std::string& address, const SearchRequest& request);
// Reads the fields of a request (what follows "?"). False with the reason when neither a keyword
// nor an MD5 is asked for, a number is not one or a value is badly encoded.
bool ParseRequestFields(const std::string& fields, SearchRequest& request, std::string& why);

// 32 hexadecimal digits (either case).
bool IsMd5Text(const std::string& text);

// One result of an answer.
struct SearchResultRow {
  uint64_t size = 0;
  std::string md5;
  std::string name;
  int32_t type = 0;
  std::string path;  // the source's folder, ending in "/"
  std::string time;
};

// The answer holding rows (numbered from 1), or the answer to a text that is no MD5.
std::string MakeResultText(const std::vector<SearchResultRow>& rows);
std::string MakeBadMd5Text(const std::string& notMd5);
// Whether an answer is a result text: one OrvikSearch element with blanks at most around it and
// a decimal ResultNum. status is that count, or -2 when BadMD5 holds something.
bool ReadResultHead(const std::string& text, int32_t& status);

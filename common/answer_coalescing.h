#pragma once
// Answers of the service that describe a state rather than an event: a newer one of the same key
// stands for an older one that has not reached the desktop program yet, so a queue for a slow
// reader holds the latest state once instead of every state in turn. The service's queue of
// answers and the desktop program's queue to its UI thread coalesce by these rules:
//
// - "DOWNLOADSTATE" holds the states of the tasks that changed lately: two merge into one that
//   holds each task (by "LOCALPATH") once, in its newer state;
// - "SELFSTATUS", "FTPSTATUS" and "QUEUESTATUS" are whole states: the newer of one request id
//   ("SID") replaces the older;
// - "TASKOVER" of one task replaces the older one of that task.
//
// Every other answer (a chat, a listing, an answer to a command) is never coalesced.

#include <string>

// The key under which an answer coalesces with an older one of the same key; "" for one that
// never does.
std::string AnswerCoalescingKey(const std::string& answer);

// The one answer that stands for older followed by newer (both of one key).
std::string CoalesceAnswers(const std::string& older, std::string newer);

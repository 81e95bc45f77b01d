#pragma once
// The copies of the messages that the bridge and the libraries send to the main window from their
// own threads, made on the sender's thread as the window's queued receiver asks
// (UiThreadDelivery::CreateQueuedReceiver): the SID wParam points to, and what lParam points to by
// the form the message table gives the message (an answer text, a success byte, the log-in,
// registration and user-list records). The state answers carry their coalescing key
// (common/answer_coalescing.h) and merge as the service's queue merges them.

#include <optional>

#include "ui/core/message_inbox.h"
#include "ui/link/ui_message_table.h"

// The copy of a message to the main window; nothing for a number the table does not name or a
// record the program does not read.
std::optional<CopiedMessage> CopyFrameMessage(const UiMessageTable& messages, platform::UINT message,
                                              platform::WPARAM wParam, platform::LPARAM lParam);

// Folds a newer state answer into the older queued one of its key.
void MergeFrameMessages(CopiedMessage& older, CopiedMessage&& newer);

// The copier and merge of the main window over the table, which outlives them.
MessageCopier FrameMessageCopier(const UiMessageTable& messages);

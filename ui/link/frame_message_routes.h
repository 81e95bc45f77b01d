#pragma once
// The main frame's table of registered messages: which handler of the service's state, of the
// account and people messages and of the server broadcasts takes which message, and how its
// wParam and lParam are read; the answers for the page that asked (a peer's listing, users'
// information, a file's digest) and the service's status lists go on to the answer registry.
// The frame hands in how it registers a handler (its own message table); every handler
// returns 0.

#include <functional>

#include "platform/window_messages.h"
#include "ui/link/account_message_handlers.h"
#include "ui/link/answer_registry.h"
#include "ui/link/server_broadcast_handler.h"
#include "ui/link/service_state_handlers.h"
#include "ui/link/ui_message_table.h"

using FrameHandler = std::function<platform::LRESULT(platform::WPARAM wParam, platform::LPARAM lParam)>;
using RegisterFrameHandler = std::function<void(platform::UINT message, FrameHandler handler)>;

void RegisterFrameMessageRoutes(const UiMessageTable& messages, ServiceStateHandlers& state,
                                AccountMessageHandlers& account, ServerBroadcastHandler& broadcast,
                                AnswerRegistry& answers, const RegisterFrameHandler& add);

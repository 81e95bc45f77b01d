#pragma once
// What the people dialogs take from the application: the state (its closing flag), the current
// skin, the remote settings, the program's message boxes, the registered messages with their
// delivery, and the registry of answers by request id. The owner of the program's windows hands
// it in before any main window exists; a view's context gives one too.

#include "ui/core/remote_ui_settings.h"
#include "ui/core/vorn_app_state.h"
#include "ui/link/answer_registry.h"
#include "ui/link/message_box_sink.h"
#include "ui/link/ui_message_table.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/ui_thread_delivery.h"
#include "ui/views/view_context.h"

struct PeopleContext {
  PeopleContext(VornAppState& app, SkinContext& skin, RemoteUISettings& remote, MessageBoxSink& boxes,
                const UiMessageTable& messages, UiThreadDelivery& delivery, AnswerRegistry& answers)
      : app(app), skin(skin), remote(remote), boxes(boxes), messages(messages), delivery(delivery), answers(answers) {}
  // NOLINTNEXTLINE(google-explicit-constructor): a view's context serves wherever this is asked for
  PeopleContext(const ViewContext& view)
      : PeopleContext(view.app, view.skin, view.remote, view.boxes, view.messages, view.delivery, view.answers) {}

  VornAppState& app;
  SkinContext& skin;  // the current skin: read when pictures are loaded, never copied
  RemoteUISettings& remote;
  MessageBoxSink& boxes;  // shown and asked on the UI thread
  const UiMessageTable& messages;
  UiThreadDelivery& delivery;
  AnswerRegistry& answers;
};

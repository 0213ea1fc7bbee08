#pragma once
// Five small operations of the streaming-service client, each run on the caller's thread until
// the service answers. None keeps anything between calls.

#include <optional>
#include <string_view>

#include "secrets/secret_store.h"
#include "answers/parsed/saved_session.h"
#include "answers/parsed/stream_info.h"
#include "json/value.h"
#include "net/service_calls/service_client.h"

namespace tandra::orbisk {

// The store's entry "session": none, the store's failure, a text that does not read (never
// quoting it: it holds tokens), or the sign-in.
SavedSessionLoad load_saved_session(SecretStore& store);

// Tells the service the account's Quillet stream has ended.
ServiceResult<void> stop_quillet_stream(ServiceClient& client);

// Whether the account has Cutter+; anything but a JSON true where the flag belongs is false.
ServiceResult<bool> read_cutter_plus(ServiceClient& client);

ServiceResult<StreamInfo> read_stream_info(ServiceClient& client);

// Sends to `path_template` with every "{channel}" replaced by the account's user id, which is
// asked for first even when the template names no channel; nothing is sent without it. The
// answer comes back whatever its status.
ServiceResult<ServiceAnswer> call_channel_path(ServiceClient& client, std::string_view method,
                                               std::string_view path_template,
                                               std::optional<json::Value> body);

}  // namespace tandra::orbisk

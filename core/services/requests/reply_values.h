#pragma once
// The replies of the stream-information and service requests and the pieces they are made of:
// the error and done replies and the reply for a service answer.

#include <string>
#include <string_view>

#include "json/value.h"
#include "net/service_calls/service_client.h"

namespace tandra {

// {"error": text}
json::Value request_error(std::string_view text);
// {"ok": true}
json::Value request_done();

// The error reply with the client error's display text.
json::Value service_error_value(const orbisk::ServiceError& error);

// A client error as its error reply; a 2xx answer's body as it is; another status: the body's
// "message" (a text, or an array's first element when that is a text, else the empty text),
// else "Orbisk said no (status N)".
json::Value service_reply_value(const orbisk::ServiceResult<orbisk::ServiceAnswer>& answer);

// The value's "tags" member when it is an array, else the empty array.
json::Value tags_array_of(const json::Value& value);

}  // namespace tandra

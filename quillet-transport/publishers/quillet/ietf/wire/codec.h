// Encoders of the messages the publisher sends (each a whole framed message) and body decoders
// of the messages it accepts (each over a reader spanning exactly one body).
#pragma once

#include "quillet/coding/buffer.h"
#include "quillet/ietf/wire/messages.h"

namespace quillet::ietf::wire {

using coding::BufferReader;
using coding::BufferWriter;

// Parameter blocks: counted (every message but Setup) and uncounted (Setup's, to the body's end).
bool EncodeParameters(BufferWriter& out, const Parameters& params);
bool EncodeSetupParameters(BufferWriter& out, const Parameters& params);
bool DecodeParameters(BufferReader& in, Parameters* out, int* error = nullptr);
bool DecodeSetupParameters(BufferReader& in, Parameters* out, int* error = nullptr);

bool EncodeSetup(BufferWriter& out, const Setup& message);
bool EncodeSubscribeOk(BufferWriter& out, const SubscribeOk& message);
bool EncodeRequestError(BufferWriter& out, const RequestError& message);

bool DecodeSetup(BufferReader& in, Setup* out, int* error = nullptr);
bool DecodeSubscribe(BufferReader& in, Subscribe* out, int* error = nullptr);
bool DecodeSubscribeOk(BufferReader& in, SubscribeOk* out, int* error = nullptr);
bool DecodeRequestError(BufferReader& in, RequestError* out, int* error = nullptr);
bool DecodeUnsubscribe(BufferReader& in, Unsubscribe* out, int* error = nullptr);
bool DecodeSubscribeUpdate(BufferReader& in, SubscribeUpdate* out, int* error = nullptr);
bool DecodeGoaway(BufferReader& in, Goaway* out, int* error = nullptr);
bool DecodePublishNamespaceOk(BufferReader& in, PublishNamespaceOk* out, int* error = nullptr);

}  // namespace quillet::ietf::wire

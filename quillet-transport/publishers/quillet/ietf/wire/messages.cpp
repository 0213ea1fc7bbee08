#include "quillet/ietf/wire/codec.h"

namespace quillet::ietf::wire {

bool EncodeSetup(BufferWriter& out, const Setup& message) {
    return out.WriteMessage(kSetupType, [&](BufferWriter& body) {
        return EncodeSetupParameters(body, message.params);
    });
}

bool EncodeSubscribeOk(BufferWriter& out, const SubscribeOk& message) {
    return out.WriteMessage(kSubscribeOkType, [&](BufferWriter& body) {
        return body.WriteVarInt(message.request_id) && EncodeParameters(body, message.params);
    });
}

bool EncodeRequestError(BufferWriter& out, const RequestError& message) {
    return out.WriteMessage(kRequestErrorType, [&](BufferWriter& body) {
        return body.WriteVarInt(message.request_id) && body.WriteVarInt(message.error_code) &&
               body.WriteString(message.reason);
    });
}

bool DecodeSetup(BufferReader& in, Setup* out, int* error) {
    return out != nullptr && DecodeSetupParameters(in, &out->params, error);
}

bool DecodeSubscribe(BufferReader& in, Subscribe* out, int* error) {
    return out != nullptr && in.ReadVarInt(&out->request_id, error) &&
           in.ReadVarInt(&out->aux, error) && in.ReadTuple(&out->track_namespace, error) &&
           in.ReadString(&out->track_name, error) && DecodeParameters(in, &out->params, error);
}

bool DecodeSubscribeOk(BufferReader& in, SubscribeOk* out, int* error) {
    return out != nullptr && in.ReadVarInt(&out->request_id, error) &&
           DecodeParameters(in, &out->params, error);
}

bool DecodeRequestError(BufferReader& in, RequestError* out, int* error) {
    return out != nullptr && in.ReadVarInt(&out->request_id, error) &&
           in.ReadVarInt(&out->error_code, error) && in.ReadString(&out->reason, error);
}

bool DecodeUnsubscribe(BufferReader& in, Unsubscribe* out, int* error) {
    return out != nullptr && in.ReadVarInt(&out->request_id, error);
}

bool DecodeSubscribeUpdate(BufferReader& in, SubscribeUpdate* out, int* error) {
    return out != nullptr && in.ReadVarInt(&out->request_id, error) &&
           in.ReadVarInt(&out->aux, error) && DecodeParameters(in, &out->params, error);
}

bool DecodeGoaway(BufferReader& in, Goaway* out, int* error) {
    return out != nullptr && in.ReadString(&out->new_session_uri, error);
}

bool DecodePublishNamespaceOk(BufferReader& in, PublishNamespaceOk* out, int* error) {
    return out != nullptr && in.ReadVarInt(&out->request_id, error);
}

}  // namespace quillet::ietf::wire

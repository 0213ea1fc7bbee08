// The Quillet control stream's readers: the input, cut into chunks whose size the first byte
// picks, arrives on a control stream (framing, every body decoder, FIN); the whole input is also
// read by each body decoder and the parameter readers on their own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "quillet/coding/buffer.h"
#include "quillet/ietf/wire/codec.h"
#include "quillet/session/control_stream.h"
#include "quillet/transport/adapters/wt_connection.h"
#include "quillet/transport/testing/fake_webtransport.h"

namespace {

namespace wire = quillet::ietf::wire;

struct Sink : quillet::session::IetfControlHandler {
    void OnSetup(quillet::session::IetfControlStream*, const wire::Setup&) override {}
    void OnSubscribe(quillet::session::IetfControlStream*, const wire::Subscribe&) override {}
    void OnSubscribeUpdate(quillet::session::IetfControlStream*,
                           const wire::SubscribeUpdate&) override {}
    void OnUnsubscribe(quillet::session::IetfControlStream*, const wire::Unsubscribe&) override {}
    void OnGoaway(quillet::session::IetfControlStream*, const wire::Goaway&) override {}
    void OnUnknownMessage(quillet::session::IetfControlStream*, uint64_t, size_t) override {}
    void OnControlError(quillet::session::IetfControlStream*, const char*) override {}
    void OnPeerClosed(quillet::session::IetfControlStream*) override {}
};

template <typename Message>
void decode(const uint8_t* data, size_t size,
            bool (*decoder)(quillet::coding::BufferReader&, Message*, int*)) {
    quillet::coding::BufferReader reader{data, size, 0};
    Message message;
    int error = 0;
    decoder(reader, &message, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decode<wire::Setup>(data, size, wire::DecodeSetup);
    decode<wire::Subscribe>(data, size, wire::DecodeSubscribe);
    decode<wire::SubscribeOk>(data, size, wire::DecodeSubscribeOk);
    decode<wire::RequestError>(data, size, wire::DecodeRequestError);
    decode<wire::Unsubscribe>(data, size, wire::DecodeUnsubscribe);
    decode<wire::SubscribeUpdate>(data, size, wire::DecodeSubscribeUpdate);
    decode<wire::Goaway>(data, size, wire::DecodeGoaway);
    decode<wire::PublishNamespaceOk>(data, size, wire::DecodePublishNamespaceOk);
    decode<wire::Parameters>(data, size, wire::DecodeParameters);
    if (size == 0) {
        return 0;
    }
    const size_t chunk = static_cast<size_t>(data[0] % 64) + 1;
    quillet::testing::FakeSession session;
    quillet::transport::WtConnection connection(&session, nullptr);
    auto stream = connection.OpenStream(false);
    quillet::testing::FakeStream* fake = session.stream(stream->id());
    Sink sink;
    quillet::session::IetfControlStream control(std::move(stream), &sink);
    control.Start();
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        fake->Deliver(std::string(reinterpret_cast<const char*>(data + at), n));
    }
    fake->Deliver(std::string(), true);
    return 0;
}

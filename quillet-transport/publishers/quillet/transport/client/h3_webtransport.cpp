#include "quillet/transport/client/h3_webtransport.h"

#include <charconv>

#include "quillet/transport/h3/quic_varint.h"
#include "quillet/transport/qpack/qpack.h"

namespace quillet::transport::client {
namespace {

bool server_uni(int64_t id) { return (id & 0x3) == 0x3; }
bool server_bidi(int64_t id) { return (id & 0x3) == 0x1; }

// Reads one QUIC integer from the front of `head` at `*at`.
bool take(const std::string& head, size_t* at, uint64_t* value) {
    const size_t n = h3::DecodeQuicVarInt(reinterpret_cast<const uint8_t*>(head.data()) + *at,
                                          head.size() - *at, value);
    if (n == 0) return false;
    *at += n;
    return true;
}

}  // namespace

class H3WebTransport::WtStream : public webtransport::Stream {
public:
    WtStream(QuicStreams& quic, int64_t id, bool unidirectional, bool incoming)
        : quic_(quic), id_(id), uni_(unidirectional), read_only_(unidirectional && incoming) {}

    webtransport::ReadResult Read(std::string* output) override {
        webtransport::ReadResult r;
        r.bytes_read = incoming_.size();
        output->append(incoming_);
        incoming_.clear();
        if (fin_received_ && !fin_delivered_) {
            fin_delivered_ = true;
            r.fin = true;
        }
        return r;
    }

    webtransport::Status Writev(std::span<const std::string_view> data,
                                const webtransport::WriteOptions& options) override {
        if (read_only_ || write_closed_) {
            return {webtransport::StatusCode::kFailedPrecondition, "stream closed for writing"};
        }
        std::string bytes;
        for (const auto& slice : data) bytes.append(slice);
        if (!quic_.Send(id_, bytes, options.send_fin)) {
            return {webtransport::StatusCode::kError, "stream not writable"};
        }
        written_since_turn = true;
        if (options.send_fin) write_closed_ = true;
        return {};
    }

    void SetVisitor(std::unique_ptr<webtransport::StreamVisitor> visitor) override {
        visitor_ = std::move(visitor);
    }
    webtransport::StreamVisitor* visitor() override { return visitor_.get(); }
    webtransport::StreamId GetStreamId() const override { return static_cast<uint64_t>(id_); }

    void deliver(std::string_view data, bool fin) {
        incoming_.append(data);
        fin_received_ = fin_received_ || fin;
        if (visitor_ && (!data.empty() || fin)) visitor_->OnCanRead();
    }
    void reset(uint64_t code) {
        write_closed_ = true;
        if (visitor_) visitor_->OnResetStreamReceived(code);
    }
    void stop_sending() {
        write_closed_ = true;
        if (visitor_) visitor_->OnStopSendingReceived(0);
    }
    bool unidirectional() const { return uni_; }
    void can_write() {
        if (visitor_) visitor_->OnCanWrite();
    }
    bool was_pending = false;
    bool written_since_turn = false;

private:
    QuicStreams& quic_;
    int64_t id_;
    bool uni_;
    bool read_only_;
    std::string incoming_;
    bool fin_received_ = false;
    bool fin_delivered_ = false;
    bool write_closed_ = false;
    std::unique_ptr<webtransport::StreamVisitor> visitor_;
};

H3WebTransport::H3WebTransport(QuicStreams& quic) : quic_(quic) {
    control_reader_.on_frame = [this](uint64_t type, std::string_view payload) {
        if (type == h3::kFrameSettings) {
            if (settings_received_) {
                fail("the server sent a second SETTINGS frame");
                return;
            }
            if (!h3::DecodeSettingsPayload(payload, &server_settings_)) {
                fail("the server's SETTINGS are malformed");
                return;
            }
            settings_received_ = true;
        }
    };
    request_reader_.on_frame = [this](uint64_t type, std::string_view payload) {
        if (type == h3::kFrameHeaders) on_headers(payload);
    };
    request_reader_.on_data = [this](std::string_view data) {
        if (!capsules_.Feed(data)) fail("the session's capsules are malformed");
    };
    capsules_.on_close = [this](uint32_t code, std::string_view message) {
        session_closed(code, std::string(message));
    };
}

H3WebTransport::~H3WebTransport() {
    streams_.clear();  // the streams' visitors first, then the session's
    visitor_.reset();
}

void H3WebTransport::fail(std::string words) {
    if (protocol_error_.empty()) protocol_error_ = std::move(words);
}

bool H3WebTransport::OpenControlStreams() {
    const auto control = quic_.OpenStream(true);
    const auto encoder = quic_.OpenStream(true);
    const auto decoder = quic_.OpenStream(true);
    if (!control || !encoder || !decoder) return false;
    std::string opening;
    h3::AppendQuicVarInt(opening, h3::kStreamControl);
    std::string enc;
    h3::AppendQuicVarInt(enc, h3::kStreamQpackEncoder);
    std::string dec;
    h3::AppendQuicVarInt(dec, h3::kStreamQpackDecoder);
    return quic_.Send(*control, opening + h3::EncodeClientSettingsFrame(), false) &&
           quic_.Send(*encoder, enc, false) && quic_.Send(*decoder, dec, false);
}

bool H3WebTransport::SendConnect(const ConnectRequest& request) {
    const auto stream = quic_.OpenStream(false);
    if (!stream) return false;
    qpack::HeaderFields fields{{":scheme", "https"},
                               {":authority", request.authority},
                               {":path", request.path},
                               {":method", "CONNECT"},
                               {":protocol", "webtransport"}};
    if (!request.available_protocols.empty()) {
        fields.emplace_back("wt-available-protocols", "\"" + request.available_protocols + "\"");
    }
    const std::string block = qpack::EncodeHeaderBlock(fields);
    if (block.empty() || !quic_.Send(*stream, h3::EncodeFrame(h3::kFrameHeaders, block), false)) {
        return false;
    }
    request_stream_ = *stream;
    return true;
}

void H3WebTransport::SetVisitor(std::unique_ptr<webtransport::SessionVisitor> visitor) {
    visitor_ = std::move(visitor);
}

void H3WebTransport::on_headers(std::string_view block) {
    if (response_status_) return;  // trailers and later headers are not read
    qpack::HeaderFields fields;
    if (!qpack::DecodeHeaderBlock(block, &fields)) {
        fail("the server's response headers are malformed");
        return;
    }
    int status = 0;
    for (const auto& [name, value] : fields) {
        if (name == ":status") {
            std::from_chars(value.data(), value.data() + value.size(), status);
        }
    }
    response_status_ = status;
    if (status >= 200 && status < 300) {
        session_open_ = true;
        if (visitor_) visitor_->OnSessionReady();
    } else {
        session_closed(static_cast<uint32_t>(status),
                       "the server refused the WebTransport session (status " +
                           std::to_string(status) + ")");
    }
}

void H3WebTransport::session_closed(uint32_t code, const std::string& message) {
    if (session_closed_) return;
    session_closed_ = true;
    session_open_ = false;
    if (visitor_) visitor_->OnSessionClosed(code, message);
}

void H3WebTransport::on_request(std::string_view data, bool fin) {
    if (!request_reader_.Feed(data)) {
        fail("an HTTP/3 frame of the session's stream is over its limit");
        return;
    }
    if (fin) session_closed(0, "");
}

H3WebTransport::WtStream* H3WebTransport::adopt(int64_t id, bool unidirectional) {
    auto stream = std::make_unique<WtStream>(quic_, id, unidirectional, true);
    WtStream* raw = stream.get();
    streams_[id] = std::move(stream);
    (unidirectional ? waiting_uni_ : waiting_bidi_).push_back(id);
    if (visitor_) {
        if (unidirectional) {
            visitor_->OnIncomingUnidirectionalStreamAvailable();
        } else {
            visitor_->OnIncomingBidirectionalStreamAvailable();
        }
    }
    return raw;
}

void H3WebTransport::deliver(int64_t id, std::string_view data, bool fin) {
    if (const auto it = streams_.find(id); it != streams_.end()) {
        it->second->deliver(data, fin);
    }
}

void H3WebTransport::OnStreamData(int64_t id, std::string_view data, bool fin) {
    if (request_stream_ && id == *request_stream_) {
        on_request(data, fin);
        return;
    }
    if (streams_.contains(id)) {
        deliver(id, data, fin);
        return;
    }
    if (server_uni(id)) {
        PeerUni& peer = peer_uni_[id];
        if (peer.kind == Kind::kControl) {
            if (!control_reader_.Feed(data)) fail("an HTTP/3 control frame is over its limit");
            if (fin) fail("the server closed its control stream");
            return;
        }
        if (peer.kind != Kind::kUnknown) return;  // QPACK streams carry nothing we need
        // Only a stream's type and session id are held, never more than 16 bytes.
        const size_t take_bytes = std::min<size_t>(data.size(), 16 - peer.head.size());
        peer.head.append(data.substr(0, take_bytes));
        size_t at = 0;
        uint64_t type = 0;
        if (!take(peer.head, &at, &type)) {
            return;
        }
        std::string_view rest;
        if (type == h3::kStreamControl) {
            peer.kind = Kind::kControl;
            const std::string head = std::move(peer.head);
            peer.head.clear();
            if (!control_reader_.Feed(std::string_view(head).substr(at)) ||
                !control_reader_.Feed(data.substr(take_bytes))) {
                fail("an HTTP/3 control frame is over its limit");
            }
            return;
        }
        if (type == h3::kStreamQpackEncoder || type == h3::kStreamQpackDecoder) {
            peer.kind = Kind::kQpack;
            return;
        }
        if (type != h3::kStreamWebTransport) {
            peer.kind = Kind::kOther;
            return;
        }
        uint64_t session = 0;
        if (!take(peer.head, &at, &session)) return;
        if (!request_stream_ || session != static_cast<uint64_t>(*request_stream_)) {
            peer.kind = Kind::kOther;
            return;
        }
        peer.kind = Kind::kWebTransport;
        const std::string head = std::move(peer.head);
        peer_uni_.erase(id);
        adopt(id, true);
        rest = std::string_view(head).substr(at);
        deliver(id, rest, false);
        deliver(id, data.substr(take_bytes), fin);
        return;
    }
    if (server_bidi(id)) {
        PeerBidi& peer = peer_bidi_[id];
        if (peer.decided) return;
        const size_t take_bytes = std::min<size_t>(data.size(), 16 - peer.head.size());
        peer.head.append(data.substr(0, take_bytes));
        size_t at = 0;
        uint64_t signal = 0;
        uint64_t session = 0;
        if (!take(peer.head, &at, &signal)) return;
        if (signal != h3::kFrameWebTransportStream) {
            peer.decided = true;
            return;
        }
        if (!take(peer.head, &at, &session)) return;
        peer.decided = true;
        if (!request_stream_ || session != static_cast<uint64_t>(*request_stream_)) return;
        const std::string head = std::move(peer.head);
        peer_bidi_.erase(id);
        adopt(id, false);
        deliver(id, std::string_view(head).substr(at), false);
        deliver(id, data.substr(take_bytes), fin);
    }
}

void H3WebTransport::OnStreamReset(int64_t id, uint64_t code) {
    if (request_stream_ && id == *request_stream_) {
        session_closed(0, "");
        return;
    }
    if (const auto it = streams_.find(id); it != streams_.end()) it->second->reset(code);
}

void H3WebTransport::OnStopSending(int64_t id) {
    if (const auto it = streams_.find(id); it != streams_.end()) it->second->stop_sending();
}

void H3WebTransport::OnTurn() {
    std::vector<int64_t> ready;
    for (auto& [id, stream] : streams_) {
        // Bytes written since the last turn may already have left: the owner hears of it too.
        const bool pending = quic_.buffered_bytes(id) > 0;
        if ((stream->was_pending || stream->written_since_turn) && !pending) ready.push_back(id);
        stream->was_pending = pending;
        stream->written_since_turn = false;
    }
    for (const int64_t id : ready) {
        if (const auto it = streams_.find(id); it != streams_.end()) it->second->can_write();
    }
}

void H3WebTransport::OnStreamClosed(int64_t id) {
    peer_uni_.erase(id);
    peer_bidi_.erase(id);
    // The stream's visitor goes with it: its handle learns the stream is gone.
    streams_.erase(id);
}

bool H3WebTransport::CanOpenNextOutgoingBidirectionalStream() {
    return session_open_ && quic_.streams_left(false) > 0;
}

bool H3WebTransport::CanOpenNextOutgoingUnidirectionalStream() {
    return session_open_ && quic_.streams_left(true) > 0;
}

H3WebTransport::WtStream* H3WebTransport::open(bool unidirectional) {
    if (!session_open_ || !request_stream_) return nullptr;
    const auto id = quic_.OpenStream(unidirectional);
    if (!id) return nullptr;
    const uint64_t session = static_cast<uint64_t>(*request_stream_);
    const std::string prefix = unidirectional ? h3::WebTransportUniPrefix(session)
                                              : h3::WebTransportBidiPrefix(session);
    if (!quic_.Send(*id, prefix, false)) return nullptr;
    auto stream = std::make_unique<WtStream>(quic_, *id, unidirectional, false);
    WtStream* raw = stream.get();
    streams_[*id] = std::move(stream);
    return raw;
}

webtransport::Stream* H3WebTransport::OpenOutgoingBidirectionalStream() { return open(false); }
webtransport::Stream* H3WebTransport::OpenOutgoingUnidirectionalStream() { return open(true); }

webtransport::Stream* H3WebTransport::AcceptIncomingBidirectionalStream() {
    while (!waiting_bidi_.empty()) {
        const int64_t id = waiting_bidi_.front();
        waiting_bidi_.erase(waiting_bidi_.begin());
        if (const auto it = streams_.find(id); it != streams_.end()) return it->second.get();
    }
    return nullptr;
}

webtransport::Stream* H3WebTransport::AcceptIncomingUnidirectionalStream() {
    while (!waiting_uni_.empty()) {
        const int64_t id = waiting_uni_.front();
        waiting_uni_.erase(waiting_uni_.begin());
        if (const auto it = streams_.find(id); it != streams_.end()) return it->second.get();
    }
    return nullptr;
}

webtransport::Stream* H3WebTransport::GetStreamById(webtransport::StreamId id) {
    const auto it = streams_.find(static_cast<int64_t>(id));
    return it == streams_.end() ? nullptr : it->second.get();
}

void H3WebTransport::CloseSession(webtransport::SessionErrorCode code, std::string_view message) {
    if (!request_stream_ || session_closed_) return;
    quic_.Send(*request_stream_,
               h3::EncodeFrame(h3::kFrameData, h3::EncodeCloseSessionCapsule(code, message)), true);
    session_closed(code, std::string(message));
}

}  // namespace quillet::transport::client

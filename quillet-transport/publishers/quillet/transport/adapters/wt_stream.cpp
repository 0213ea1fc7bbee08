#include "quillet/transport/adapters/wt_stream.h"

#include <cstdio>
#include <memory>
#include <string>

#include "quillet/log/log_sink.h"

namespace quillet::transport {
namespace detail {

// Installed on the transport's stream (which owns it); forwards to the handle while it has one.
class StreamVisitorImpl : public webtransport::StreamVisitor {
public:
    explicit StreamVisitorImpl(WtStream* handle) : handle_(handle) {}

    ~StreamVisitorImpl() override {
        WtStream* handle = handle_;
        if (handle == nullptr) {
            return;
        }
        handle->mark_gone();
        handle->stream_ = nullptr;
        // Unlinked before the handler hears of it, so a handler that destroys the handle there
        // leaves nothing behind that points at it.
        StreamVisitorImpl* self = this;
        handle->visitor_.compare_exchange_strong(self, nullptr);
        if (StreamHandler* h = handle->handler_) {
            h->OnStreamGone(handle);
        }
    }

    void forget() { handle_ = nullptr; }

    void OnCanRead() override {
        while (handle_ != nullptr && handle_->stream_ != nullptr) {
            std::string bytes;
            const webtransport::ReadResult result = handle_->stream_->Read(&bytes);
            if (result.bytes_read == 0 && !result.fin) {
                return;
            }
            if (result.bytes_read > 0 && handle_ != nullptr && handle_->handler_ != nullptr) {
                const Chunk chunk{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
                handle_->handler_->OnReceive(handle_, &chunk, 1, bytes.size());
            }
            if (result.fin) {
                if (handle_ != nullptr && handle_->handler_ != nullptr) {
                    handle_->handler_->OnFin(handle_);
                }
                return;
            }
        }
    }

    void OnCanWrite() override {
        if (handle_ != nullptr && handle_->handler_ != nullptr) {
            handle_->handler_->OnCanWrite(handle_);
        }
    }

    void OnResetStreamReceived(webtransport::StreamErrorCode code) override {
        if (handle_ == nullptr) {
            return;
        }
        handle_->mark_gone();
        if (handle_->handler_ != nullptr) {
            handle_->handler_->OnReset(handle_, code);
        }
    }

    void OnStopSendingReceived(webtransport::StreamErrorCode) override { write_closed(); }
    void OnWriteSideInDataRecvdState() override { write_closed(); }

private:
    void write_closed() {
        if (handle_ == nullptr) {
            return;
        }
        handle_->mark_gone();
        if (handle_->handler_ != nullptr) {
            handle_->handler_->OnWriteClosed(handle_);
        }
    }

    WtStream* handle_;
};

}  // namespace detail

WtStream::WtStream(webtransport::Stream* stream) : stream_(stream) {
    if (stream_ != nullptr) {
        id_ = stream_->GetStreamId();
    }
}

WtStream::~WtStream() { Detach(); }

bool WtStream::Attach(StreamHandler* handler, bool read_now) {
    if (stream_ == nullptr || handler == nullptr) {
        return false;
    }
    handler_ = handler;
    auto visitor = std::make_unique<detail::StreamVisitorImpl>(this);
    detail::StreamVisitorImpl* raw = visitor.get();
    visitor_.store(raw);
    stream_->SetVisitor(std::move(visitor));
    if (read_now && stream_ != nullptr && stream_->visitor() == raw) {
        raw->OnCanRead();
    }
    return true;
}

void WtStream::Detach() {
    handler_ = nullptr;
    if (detail::StreamVisitorImpl* visitor = visitor_.exchange(nullptr)) {
        visitor->forget();
    }
}

bool WtStream::refresh() {
    if (session_ == nullptr) {
        return true;
    }
    webtransport::Stream* found = session_->GetStreamById(id_);
    if (found == nullptr) {
        gone_ = true;
        stream_ = nullptr;
        return false;
    }
    stream_ = found;
    return true;
}

bool WtStream::Write(const uint8_t* bytes, size_t length, bool fin, void* cookie) {
    if (stream_ == nullptr || gone_ || !refresh()) {
        return false;
    }
    const std::string_view slice(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
    const webtransport::WriteOptions options{};
    if (!stream_->Writev(std::span<const std::string_view>(&slice, 1), options).ok()) {
        return false;
    }
    if (fin) {
        Finish();
    }
    if (handler_ != nullptr) {
        handler_->OnWriteDone(this, cookie);
    }
    return true;
}

void WtStream::Finish() {
    if (stream_ == nullptr || gone_ || !refresh()) {
        return;
    }
    webtransport::WriteOptions options;
    options.send_fin = true;
    options.buffer_unconditionally = true;
    const webtransport::Status status = stream_->Writev({}, options);
    if (!status.ok() && status.code != webtransport::StatusCode::kFailedPrecondition) {
        char line[512];
        std::snprintf(line, sizeof line, "Quillet transport: FIN refused on stream %llu: %s",
                      static_cast<unsigned long long>(id_), status.message.c_str());
        log::EmitLog(log::kWarning, line);
    }
}

}  // namespace quillet::transport

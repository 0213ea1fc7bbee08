#include "quillet/publish/publish_session.h"

#include "quillet/publish/log_lines.h"

namespace quillet::publish {

QuilletPublishSessionIetf::QuilletPublishSessionIetf(StatusCallback status_callback,
                                                     PostToLoop post_to_loop, Clock clock)
    : status_callback_(std::move(status_callback)),
      post_to_loop_(std::move(post_to_loop)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      alive_(std::make_shared<std::atomic<bool>>(true)) {}

QuilletPublishSessionIetf::~QuilletPublishSessionIetf() {
    alive_->store(false);
    if (control_) {
        control_->Detach();
    }
    control_.reset();
    tracks_.clear();
}

void QuilletPublishSessionIetf::report(int status) {
    if (status_callback_) {
        status_callback_(status);
    }
}

void QuilletPublishSessionIetf::terminal_report(int status) {
    if (!terminal_reported_.exchange(true)) {
        report(status);
    }
}

int64_t QuilletPublishSessionIetf::now_ms() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch())
        .count();
}

void QuilletPublishSessionIetf::Close(uint64_t code, const std::string& reason) {
    if (transport::WtConnection* c = connection_.load()) {
        c->Close(code, reason);
    }
}

void QuilletPublishSessionIetf::SetProducerInfo(const std::string& kind, const std::string& source,
                                                const std::string& agent) {
    // Under the lock the loop thread reads them with (Setup and catalog builds).
    std::lock_guard lock(track_mutex_);
    producer_kind_ = kind;
    producer_source_ = source;
    agent_ = agent;
}

void QuilletPublishSessionIetf::OnConnected(transport::WtConnection* connection) {
    if (connection != nullptr) {
        connection_.store(connection);
    } else if (connection_.load() == nullptr) {
        QLP_LOG_E("QuilletPublishSessionIetf::OnConnected: no connection");
        return;
    }
    if (control_) {
        QLP_LOG_W("QuilletPublishSessionIetf::OnConnected: control already open — ignoring "
                  "duplicate");
        return;
    }
    wire::Setup setup;
    {
        std::lock_guard lock(track_mutex_);
        setup.params.SetImplementation(agent_.empty() ? std::string(kDefaultAgent) : agent_);
    }
    auto stream = connection_.load()->OpenStream(false);
    if (!stream) {
        QLP_LOG_E("QuilletPublishSessionIetf: failed to open control bidi");
        report(-2);
        return;
    }
    control_ = std::make_unique<session::IetfControlStream>(std::move(stream), this);
    if (!control_->Start()) {
        QLP_LOG_E("QuilletPublishSessionIetf: control Start() failed");
        control_.reset();
        report(-2);
        return;
    }
    if (!control_->SendSetup(setup)) {
        QLP_LOG_E("QuilletPublishSessionIetf: SendSetup failed");
        control_->Detach();
        control_.reset();
        report(-2);
        return;
    }
    QLP_LOG_I("QuilletPublishSessionIetf: control bidi opened + Setup sent");
}

void QuilletPublishSessionIetf::OnSetup(session::IetfControlStream*, const wire::Setup&) {
    setup_received_.exchange(true);
    QLP_LOG_I("QuilletPublishSessionIetf: handshake complete (server Setup received)");
    report(0);
}

void QuilletPublishSessionIetf::OnSubscribe(session::IetfControlStream* stream,
                                            const wire::Subscribe& message) {
    std::lock_guard lock(track_mutex_);
    auto found = names_.find(message.track_name);
    if (found == names_.end() && message.track_name == kCatalogTrackName) {
        SynthesizeCatalog();
        found = names_.find(message.track_name);
    }
    Track* track = found == names_.end() ? nullptr : find(found->second);
    if (track == nullptr) {
        QLP_LOG_W("QuilletPublishSessionIetf: Subscribe for unknown track '%s' (rid=%llu) — "
                  "sending RequestError TrackDoesNotExist",
                  message.track_name.c_str(), static_cast<unsigned long long>(message.request_id));
        wire::RequestError error;
        error.request_id = message.request_id;
        error.error_code = 0;
        error.reason = "track not registered";
        stream->SendRequestError(error);
        return;
    }
    track->subscribed = true;
    track->alias = message.request_id;
    track->need_keyframe = true;
    track->keyframe_loss = false;
    any_subscribed_ = true;
    wire::SubscribeOk ok;
    ok.request_id = track->alias;
    ok.params.SetInt(wire::kSubscribeOkParameter, 2);
    if (!stream->SendSubscribeOk(ok)) {
        QLP_LOG_E("QuilletPublishSessionIetf: SendSubscribeOk failed for '%s'",
                  message.track_name.c_str());
        return;
    }
    QLP_LOG_I("QuilletPublishSessionIetf: SubscribeOk '%s' alias=%llu", track->name.c_str(),
              static_cast<unsigned long long>(track->alias));
    if (track->kind == "avc1") {
        StartOnLatestKeyframe(*track);
    }
    if (track->is_catalog && !track->catalog.empty()) {
        SendCatalogGroup(*track);
    }
}

void QuilletPublishSessionIetf::OnUnsubscribe(session::IetfControlStream*,
                                              const wire::Unsubscribe& message) {
    std::lock_guard lock(track_mutex_);
    Track* track = nullptr;
    for (auto& [handle, t] : tracks_) {
        if (t->subscribed && t->alias == message.request_id) {
            track = t.get();
            break;
        }
    }
    if (track == nullptr) {
        return;
    }
    QLP_LOG_I("QuilletPublishSessionIetf: Unsubscribe '%s' alias=%llu", track->name.c_str(),
              static_cast<unsigned long long>(track->alias));
    for (auto* group : {track->previous_group.get(), track->current_group.get()}) {
        if (group == nullptr) {
            continue;
        }
        drop_queue(*group, dropped_not_subscribed_);
        if (group->stream) {
            group->stream->Finish();
        }
    }
    track->previous_group.reset();
    track->current_group.reset();
    track->subscribed = false;
    bool any = false;
    for (const auto& [handle, t] : tracks_) {
        any = any || t->subscribed;
    }
    any_subscribed_ = any;
}

void QuilletPublishSessionIetf::OnGoaway(session::IetfControlStream*, const wire::Goaway&) {
    QLP_LOG_I("QuilletPublishSessionIetf: GOAWAY from server — beginning close");
    if (transport::WtConnection* c = connection_.load()) {
        c->Close(0, "goaway");
    }
}

void QuilletPublishSessionIetf::OnPublishNamespaceOk(session::IetfControlStream*,
                                                     const wire::PublishNamespaceOk& message) {
    QLP_LOG_I("QuilletPublishSessionIetf: relay acked PublishNamespace (rid=%llu) — expecting "
              "catalog subscribe",
              static_cast<unsigned long long>(message.request_id));
}

void QuilletPublishSessionIetf::OnUnknownMessage(session::IetfControlStream*, uint64_t type,
                                                 size_t body_length) {
    QLP_LOG_W("QuilletPublishSessionIetf: unknown control message type=0x%llx body=%zu — "
              "ignoring",
              static_cast<unsigned long long>(type), body_length);
}

void QuilletPublishSessionIetf::OnControlError(session::IetfControlStream*, const char* reason) {
    QLP_LOG_E("QuilletPublishSessionIetf: PRIMARY control stream error: %s",
              reason != nullptr ? reason : "(null)");
    terminal_report(-2);
}

void QuilletPublishSessionIetf::OnPeerClosed(session::IetfControlStream*) {
    QLP_LOG_I("QuilletPublishSessionIetf: PRIMARY control stream peer-closed — session ending");
    terminal_report(-1);
}

void QuilletPublishSessionIetf::OnIncomingStream(transport::WtConnection*,
                                                 std::unique_ptr<transport::WtStream> stream,
                                                 bool unidirectional) {
    QLP_LOG_W("QuilletPublishSessionIetf: unexpected peer stream (uni=%d) — dropping",
              unidirectional ? 1 : 0);
    stream.reset();
}

void QuilletPublishSessionIetf::OnSessionClosed(transport::WtConnection* connection, uint32_t code,
                                                const std::string& message) {
    int status = code == 0 ? -1 : -2;
    transport::WtConnection::CloseCause cause;
    transport::WtConnection* c = connection != nullptr ? connection : connection_.load();
    if (c != nullptr && c->close_cause) {
        cause = c->close_cause();
    }
    switch (cause.origin) {
        case 1:
            QLP_LOG_I("QuilletPublishSessionIetf: session ended by the server: %s (session "
                      "code=%llu%s%s)",
                      cause.text.c_str(), static_cast<unsigned long long>(code),
                      message.empty() ? "" : " msg=", message.c_str());
            break;
        case 2:
            if (cause.closed_here) {
                QLP_LOG_I("QuilletPublishSessionIetf: session closed: %s", cause.text.c_str());
            } else {
                QLP_LOG_W("QuilletPublishSessionIetf: session lost on this end, NOT closed by "
                          "the server: %s",
                          cause.text.c_str());
                status = -5;
            }
            break;
        default:
            QLP_LOG_I("QuilletPublishSessionIetf: session closed (code=%llu msg=%s; cause not "
                      "known)",
                      static_cast<unsigned long long>(code), message.c_str());
            break;
    }
    terminal_report(status);
}

void QuilletPublishSessionIetf::OnSessionGone(transport::WtConnection*) {
    QLP_LOG_I("QuilletPublishSessionIetf: shutdown complete");
    terminal_report(-1);
}

}  // namespace quillet::publish

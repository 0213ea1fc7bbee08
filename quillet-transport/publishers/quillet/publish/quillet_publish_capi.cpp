// The flat C interface of the publisher library: each qlp_publisher is one WebTransport client
// and one publisher session; the functions check their arguments, turn them into the library's
// own values and forward to the session.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "quillet/log/log_sink.h"
#include "quillet/publish/connect_settings.h"
#include "quillet/publish/publish_session.h"
#include "quillet/publish/quillet_publish.h"
#include "quillet/transport/ngtcp2/wt_client.h"

using quillet::publish::QuilletPublishSessionIetf;
using quillet::transport::ngtcp2::ClientConnectOptions;
using quillet::transport::ngtcp2::ClientConnectStatus;
using quillet::transport::ngtcp2::NetworkCardBinding;
using quillet::transport::ngtcp2::WtClient;

struct qlp_publisher {
    std::unique_ptr<WtClient> client;
    std::unique_ptr<QuilletPublishSessionIetf> session;
    qlp_status_fn status_fn = nullptr;
    void* status_user = nullptr;
};

namespace {

namespace log = quillet::log;

// The interface's argument and start-up errors: standard error, as the transport's own log.
void error_line(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

std::string text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// An authority trusted besides the system's, for the tests' own relays: read only while the
// test hooks are on, so that nothing else can add trust through the environment.
std::string test_trust_file() {
    const char* hooks = std::getenv("TANDRA_TEST_HOOKS");
    const char* file = std::getenv("QUILLET_TEST_TRUST_FILE");
    if (hooks == nullptr || std::string(hooks) != "1" || file == nullptr) return {};
    return file;
}

quillet::publish::TrackMeta to_meta(const qlp_track_meta* meta) {
    quillet::publish::TrackMeta out;
    if (meta == nullptr) return out;
    out.display_name = text_or_empty(meta->display_name);
    out.group_id = text_or_empty(meta->group_id);
    out.group_name = text_or_empty(meta->group_name);
    out.default_volume = meta->default_volume;
    out.default_muted = meta->default_muted;
    out.exclude_from_vod = meta->exclude_from_vod;
    out.source_id = text_or_empty(meta->source_id);
    out.audio_visibility = text_or_empty(meta->audio_visibility);
    out.role = text_or_empty(meta->role);
    return out;
}

bool usable(const qlp_publisher* p) { return p != nullptr && p->session != nullptr; }

}  // namespace

extern "C" {

qlp_publisher* qlp_connect(const char* url, const qlp_connect_options* options,
                           qlp_status_fn status_fn, void* status_user) {
    return qlp_connect_bound(url, options, nullptr, status_fn, status_user);
}

qlp_publisher* qlp_connect_bound(const char* url, const qlp_connect_options* options,
                                 const qlp_card_binding* binding, qlp_status_fn status_fn,
                                 void* status_user) {
    if (url == nullptr) return nullptr;
    NetworkCardBinding card;
    if (binding != nullptr) {
        if (binding->struct_size < 8) {
            error_line("[qlp] connect_bound: struct_size " + std::to_string(binding->struct_size) +
                       " too small");
            return nullptr;
        }
        card.if_index = binding->if_index;
        if (binding->struct_size >= 16) card.name = text_or_empty(binding->name);
        if (binding->struct_size >= 24) card.ipv4 = text_or_empty(binding->ipv4);
        if (binding->struct_size >= 32) card.ipv6 = text_or_empty(binding->ipv6);
    }
    const std::string url_text(url);
    quillet::publish::RelayUrl relay;
    if (!quillet::publish::ParseRelayUrl(url_text, &relay)) {
        error_line("[qlp] bad url (" + std::to_string(url_text.size()) +
                   " chars; expected https://host[:port]/path)");
        return nullptr;
    }
    auto* publisher = new (std::nothrow) qlp_publisher;
    if (publisher == nullptr) return nullptr;
    publisher->status_fn = status_fn;
    publisher->status_user = status_user;
    publisher->client = std::make_unique<WtClient>();
    WtClient* client = publisher->client.get();
    publisher->session = std::make_unique<QuilletPublishSessionIetf>(
        [status_fn, status_user](int status) {
            if (status_fn != nullptr) status_fn(status_user, status);
        },
        [client](quillet::transport::LoopTask task, quillet::transport::DropNotifierRef notifier,
                 uint64_t bytes) { return client->PostToLoop(std::move(task), std::move(notifier), bytes); });

    ClientConnectOptions connect;
    connect.subprotocol = "moqt-17";
    connect.verify_tls = true;
    connect.settings_timeout_ms = 8000;
    connect.path = relay.path;
    connect.card = card;
    if (options != nullptr) {
        if (options->subprotocol && *options->subprotocol) connect.subprotocol = options->subprotocol;
        if (options->server_name && *options->server_name) connect.server_name = options->server_name;
        connect.verify_tls = options->verify_tls != 0;
        if (options->server_cert_sha256 && *options->server_cert_sha256) {
            connect.server_cert_sha256 = options->server_cert_sha256;
        }
        if (options->settings_timeout_ms != 0) connect.settings_timeout_ms = options->settings_timeout_ms;
    }
    connect.stream_threshold =
        quillet::publish::StreamThresholdFrom(std::getenv("QUILLET_PUBLISH_STREAM_THRESHOLD"));
    connect.congestion_control =
        quillet::publish::CongestionControlFrom(std::getenv("QUILLET_PUBLISH_CC"));
    const char* source = nullptr;
    connect.tls_policy = quillet::publish::ResolveTlsPolicy(&source);
    connect.extra_trust_file = test_trust_file();
    std::string line = "[quillet-tls] connect host=" + relay.host + ":" + std::to_string(relay.port) +
                       " tls_policy=" + quillet::transport::tls::TlsPolicyName(connect.tls_policy) +
                       " (" + (source ? source : "?") + ")";
    if (!connect.verify_tls) line += " verify_tls=0";
    if (!connect.server_cert_sha256.empty()) line += " pinned";
    log::EmitLog(log::kInfo, line);

    auto on_connect = [status_fn, status_user](const ClientConnectStatus& status) {
        if (status.connected) return;
        error_line("[qlp] connect failed: " + status.error);
        log::EmitLog(log::kError, "[qlp] connect failed: " + status.error);
        if (status_fn != nullptr) status_fn(status_user, QLP_STATUS_CONNECT_LOST);
    };
    if (!client->Connect(relay.host, relay.port, publisher->session.get(), on_connect, connect)) {
        error_line("[qlp] client->Connect refused (busy/invalid)");
        publisher->session.reset();
        publisher->client.reset();
        delete publisher;
        return nullptr;
    }
    return publisher;
}

void qlp_close(qlp_publisher* publisher, uint64_t code, const char* reason) {
    if (publisher == nullptr) return;
    if (publisher->session && !publisher->client) return;
    if (publisher->session) {
        const std::string why = text_or_empty(reason);
        QuilletPublishSessionIetf* session = publisher->session.get();
        const bool ran = publisher->client->RunOnLoopAndWait(
            [session, code, why] { session->Close(code, why); }, 250);
        if (!ran) {
            if (publisher->client->terminal() || publisher->client->stop_requested()) {
                log::EmitLog(log::kInfo, "[qlp] close: the connection had already ended or is "
                                         "closing; nothing left to close");
            } else {
                log::EmitLog(log::kWarning,
                             "[qlp] close: session close did not run on the event loop within 250 "
                             "ms (loop busy); stopping the loop without it");
            }
        }
    }
    if (publisher->client) publisher->client->Close(text_or_empty(reason));
}

void qlp_free(qlp_publisher* publisher) {
    if (publisher == nullptr) return;
    if (publisher->client && publisher->client->on_loop_thread()) {
        // Freeing joins the loop thread, which cannot be done from that thread.
        log::EmitLog(log::kError, "[qlp] qlp_free called on the connection's own loop thread "
                                  "(from its status callback); refused");
        return;
    }
    if (publisher->client) {
        publisher->client->Close("qlp_free");
        publisher->client->DetachHandler();
        publisher->client.reset();
    }
    publisher->session.reset();
    delete publisher;
}

int qlp_set_producer(qlp_publisher* publisher, const char* kind, const char* source,
                     const char* agent) {
    if (!usable(publisher)) return -1;
    publisher->session->SetProducerInfo(text_or_empty(kind), text_or_empty(source),
                                        text_or_empty(agent));
    return 0;
}

int qlp_set_catalog(qlp_publisher* publisher, const uint8_t* data, uint64_t length) {
    if (!usable(publisher) || data == nullptr) return -1;
    publisher->session->SetCatalog(data, length);
    return 0;
}

int qlp_register_track(qlp_publisher* publisher, const char* name, const char* kind,
                       const uint8_t* init, uint64_t init_length, const qlp_track_meta* meta) {
    if (!usable(publisher) || name == nullptr || kind == nullptr) return -1;
    return publisher->session->RegisterTrack(name, kind, init, init_length, to_meta(meta));
}

int qlp_update_track_meta(qlp_publisher* publisher, int track, const qlp_track_meta* meta) {
    if (!usable(publisher)) return -1;
    publisher->session->UpdateTrackMeta(track, to_meta(meta));
    return 0;
}

int qlp_set_track_on_air(qlp_publisher* publisher, int track, int on_air) {
    if (!usable(publisher)) return -1;
    publisher->session->SetTrackOnAir(track, on_air);
    return 0;
}

int qlp_publish_frame(qlp_publisher* publisher, int track, const uint8_t* data, uint64_t length,
                      uint64_t timestamp, int keyframe) {
    if (!usable(publisher) || data == nullptr) return -1;
    return publisher->session->PublishFrame(track, data, length, timestamp, keyframe != 0, false);
}

int qlp_get_counters(qlp_publisher* publisher, uint64_t* published, uint64_t* dropped,
                     int32_t* subscribed) {
    if (!usable(publisher)) return -1;
    int count = 0;
    publisher->session->GetCounters(published, dropped, subscribed ? &count : nullptr);
    if (subscribed) *subscribed = count;
    return 0;
}

int qlp_get_stats(qlp_publisher* publisher, qlp_stats* stats) {
    if (!usable(publisher) || stats == nullptr || stats->struct_size < 8) return -1;
    quillet::publish::SessionStats s;
    publisher->session->GetStats(&s);
    qlp_stats full{};
    full.struct_size = QLP_STATS_SIZE;
    full.reserved = 0;
    full.frames_published = s.frames_published;
    full.dropped_not_subscribed = s.dropped_not_subscribed;
    full.dropped_keyframe_wait = s.dropped_keyframe_wait;
    full.dropped_after_loss = s.dropped_after_loss;
    full.dropped_backpressure = s.dropped_backpressure;
    full.dropped_open = s.dropped_open;
    full.dropped_write = s.dropped_write;
    full.pending_bytes = s.pending_bytes;
    full.peak_pending_bytes = s.peak_pending_bytes;
    full.groups_opened = s.groups_opened;
    full.tails_in_order = s.tails_in_order;
    const uint32_t size = stats->struct_size;
    std::memcpy(stats, &full, size < QLP_STATS_SIZE ? size : QLP_STATS_SIZE);
    stats->struct_size = size;
    return 0;
}

int qlp_set_tls_policy(uint32_t policy) {
    return quillet::publish::SetTlsPolicyOverride(policy) ? 0 : -1;
}

int qlp_get_tls_policy(void) { return static_cast<int>(quillet::publish::ResolveTlsPolicy(nullptr)); }

void qlp_set_log_callback(qlp_log_fn callback, void* user) { log::SetLogSink(callback, user); }

int qlp_set_log_level(const char*) { return 0; }

int qlp_probe_tls(const char* host, uint16_t port, uint32_t timeout_ms, char* out,
                  uint64_t out_size) {
    auto copy_out = [&](const std::string& report) {
        if (out == nullptr || out_size == 0) return;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(report.size(), out_size - 1));
        std::memcpy(out, report.data(), n);
        out[n] = '\0';
    };
    if (host == nullptr || *host == '\0' || port == 0) {
        copy_out("[quillet-tls] probe: bad arguments");
        return -1;
    }
    const auto result =
        WtClient::ProbeTls(host, port, timeout_ms == 0 ? 8000 : timeout_ms, test_trust_file());
    if (result.has_trust) {
        const std::string report = quillet::transport::tls::FormatTlsResultLine(
            quillet::transport::tls::kAudit, host, port, result.trust,
            result.handshake_complete ? "probe-closed-before-connect" : "probe-no-handshake");
        const int value = result.trust.passed() ? 1 : 0;
        log::EmitLog(value == 1 ? log::kInfo : log::kWarning, report);
        copy_out(report);
        return value;
    }
    const std::string report = std::string("[quillet-tls] probe host=") + host + ":" +
                               std::to_string(port) + " result=NO_HANDSHAKE error=\"" +
                               (result.error.empty() ? "no certificate received" : result.error) +
                               "\"";
    log::EmitLog(log::kWarning, report);
    copy_out(report);
    return -2;
}

}  // extern "C"

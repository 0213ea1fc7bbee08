#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "media/slots/cancel_flag.h"
#include "output/stream/card/card_watch.h"
#include "output/stream/card/stream_card.h"
#include "quillet/lib/delivery_watch.h"
#include "quillet/lib/h264_units.h"
#include "quillet/lib/quillet_link.h"
#include "quillet/lib/retry_backoff.h"

namespace tandra::quillet {

namespace {

using namespace std::chrono_literals;
namespace stream = output::stream;

constexpr auto connect_poll = 100ms;
constexpr auto running_poll = 50ms;
constexpr auto wait_step = 50ms;
constexpr Nanos stats_every = std::chrono::seconds(1);
constexpr Nanos line_every = std::chrono::seconds(5);
constexpr auto drain_limit = 500ms;
constexpr int32_t key_refused_code = 4;

void say_line(const std::string& line) {
    std::fputs((line + "\n").c_str(), stderr);
}

std::string reference_text(const stream::CardReference& card) {
    return card.name.value_or(card.key.value_or("?"));
}

std::string describe_choice(const std::optional<stream::NetworkChoice>& choice) {
    if (!choice || !choice->preferred) {
        return "the system's default network (Automatic)";
    }
    std::string text = reference_text(*choice->preferred);
    if (choice->backup) {
        return text + ", backup " + reference_text(*choice->backup);
    }
    return text + ", no backup";
}

enum class EndKind : uint8_t { Stop, Ended, Fresh, KeyRefused };

struct SessionEnd {
    EndKind kind = EndKind::Stop;
    std::string reason;
};

struct PickedCard {
    std::optional<CardBinding> binding;
    std::optional<stream::ResolvedCard> card;
};

// The thread "tandra-quillet": one session after another until the link stops or is refused.
class LinkRun {
  public:
    LinkRun(std::shared_ptr<QuilletLinkSettings> settings, std::shared_ptr<LinkShared> shared)
        : settings_(std::move(settings)),
          shared_(std::move(shared)),
          connector_(settings_->connector ? settings_->connector
                                          : std::make_shared<DefaultConnector>()),
          address_{settings_->url, settings_->label} {}

    void run() {
        try {
            attempts();
        } catch (const std::exception& fault) {
            say_line(fmt::format("[tandra-quillet] the link stopped on an internal fault: {}",
                                 fault.what()));
        }
        try {
            finish();
        } catch (const std::exception& fault) {
            say_line(
                fmt::format("[tandra-quillet] the link couldn't end cleanly: {}", fault.what()));
        }
    }

  private:
    Nanos now() const { return shared_->now(); }
    bool stopping() const { return shared_->stop.load(); }

    void attempts() {
        for (;;) {
            if (stopping()) {
                return;
            }
            if (fresh_wanted_) {
                fresh_wanted_ = false;
                if (settings_->session_source) {
                    auto fresh = settings_->session_source();
                    if (fresh) {
                        shared_->status.strict()->ingest = fresh->label;
                        address_ = *fresh;
                    } else if (fresh.error().retry) {
                        if (!retry_wait(fresh.error().message)) {
                            return;
                        }
                        continue;
                    } else {
                        auto status = shared_->status.strict();
                        status->note = fresh.error().message;
                        status->state = {LinkStateKind::Refused, 0, fresh.error().message};
                        return;
                    }
                }
            }
            const PickedCard picked = choose_card();
            const Nanos deadline = now() + settings_->connect_timeout;
            auto opened = connector_->connect_on_card(address_.url, picked.binding);
            if (!opened) {
                count_preferred_failure();
                if (!retry_wait(opened.error())) {
                    return;
                }
                continue;
            }
            std::optional<std::string> reason;
            bool key_refused = false;
            for (;;) {
                if (stopping()) {
                    return;  // the session and its receiver go with this scope
                }
                auto code = opened->events.recv_timeout(connect_poll);
                if (code) {
                    if (*code == 0) {
                        break;
                    }
                    if (*code == key_refused_code) {
                        key_refused = true;
                        break;
                    }
                    reason = fmt::format("couldn't connect to the ingest (status {})", *code);
                    break;
                }
                if (code.error() == RecvError::Disconnected) {
                    reason = "the session ended while connecting";
                    break;
                }
                if (now() >= deadline) {
                    reason = "the ingest didn't answer in time";
                    break;
                }
            }
            if (key_refused) {
                opened = std::unexpected(std::string());  // releases session and receiver
                if (!on_key_refused()) {
                    return;
                }
                continue;
            }
            if (reason) {
                count_preferred_failure();
                opened = std::unexpected(std::string());
                if (!retry_wait(*reason)) {
                    return;
                }
                continue;
            }
            if (auto failure = register_tracks(opened->session)) {
                opened = std::unexpected(std::string());
                if (!retry_wait(*failure)) {
                    return;
                }
                continue;
            }
            const SessionEnd end = run_session(*opened, picked);
            close_session(end, std::move(*opened));
            switch (end.kind) {
                case EndKind::Stop:
                    return;
                case EndKind::Ended:
                    if (!retry_wait(end.reason)) {
                        return;
                    }
                    break;
                case EndKind::Fresh:
                    fresh_wanted_ = true;
                    if (!retry_wait(end.reason)) {
                        return;
                    }
                    break;
                case EndKind::KeyRefused:
                    if (!on_key_refused()) {
                        return;
                    }
                    break;
            }
        }
    }

    void count_preferred_failure() {
        if (pick_.last == stream::CardKind::Primary) {
            ++pick_.primary_failures;
        }
    }

    // Once: a fresh address at once; twice in a row: the link is refused.
    bool on_key_refused() {
        auto status = shared_->status.strict();
        if (!refused_once_) {
            refused_once_ = true;
            fresh_wanted_ = true;
            status->note = "the ingest refused the stream key; asking Orbisk again";
            if (!never_up_) {
                ++status->reconnects;
            }
            return true;
        }
        const std::string text = "the ingest refused the stream key";
        status->note = text;
        status->state = {LinkStateKind::Refused, 0, text};
        return false;
    }

    bool retry_wait(const std::string& reason) {
        const Nanos started = now();
        const std::chrono::milliseconds delay = backoff_.next_delay(started);
        say_line(fmt::format("[tandra-quillet] {}: {}; trying again in {} ms (attempt {})",
                             never_up_ ? "couldn't connect" : "session lost", reason, delay.count(),
                             backoff_.attempt));
        {
            auto status = shared_->status.strict();
            status->note = reason;
            status->send_bps.reset();
            status->fps.reset();
            if (!never_up_) {
                ++status->reconnects;
            }
            status->state = {LinkStateKind::Reconnecting, backoff_.attempt, {}};
        }
        if (backoff_.attempt >= 2) {
            fresh_wanted_ = true;
        }
        for (;;) {
            if (stopping()) {
                return false;
            }
            const Nanos passed = now() - started;
            if (passed >= delay) {
                return true;
            }
            std::this_thread::sleep_for(
                std::min<Nanos>(std::chrono::duration_cast<Nanos>(delay) - passed, wait_step));
        }
    }

    PickedCard choose_card() {
        PickedCard picked;
        std::optional<std::string> display, note;
        if (connector_->can_choose_card()) {
            const stream::CardResolution resolution =
                stream::resolve_stream_card(pick_, settings_->network_choice, settings_->cards);
            note = resolution.note;
            if (resolution.card) {
                const stream::ResolvedCard& card = *resolution.card;
                display = card.backup ? card.name + " (backup)" : card.name;
                say_line(fmt::format("[network] Quillet to {} on {}{}", address_.label, *display,
                                     note ? " (" + *note + ")" : std::string()));
                picked.binding = CardBinding{card.name, card.index, card.v4, card.v6};
                picked.card = card;
            } else if (note) {
                say_line(fmt::format("[network] Quillet to {} on the default route: {}",
                                     address_.label, *note));
            }
        } else {
            const std::optional<stream::NetworkChoice> choice =
                settings_->network_choice ? settings_->network_choice
                                          : std::optional(stream::studio_network_choice());
            if (choice && choice->preferred) {
                note =
                    "this copy of Studio's Quillet library can't send on a chosen network card: "
                    "it follows the system's default network";
                say_line(fmt::format("[network] {} (chosen: {})", *note, describe_choice(choice)));
            }
        }
        auto status = shared_->status.strict();
        status->network = display;
        status->network_note = note;
        return picked;
    }

    std::optional<std::string> register_tracks(const std::shared_ptr<QuilletSession>& session) {
        session->set_producer("quillet-native", "", settings_->agent);
        const std::vector<TrackDetails> details = *shared_->details.strict();
        std::vector<int32_t> audio(shared_->audio_tracks.size(), 0);
        for (size_t i = 0; i < audio.size() && i < details.size(); ++i) {
            const AudioTrackSpec& track = shared_->audio_tracks[i];
            const int32_t handle =
                session->register_track(track.name, "opus", track.init, details[i]);
            if (handle < 1) {
                return fmt::format("couldn't register {} ({})", track.name, handle);
            }
            if (details[i].on_air != on_air_unset) {
                session->set_on_air(handle, on_air_value(details[i].on_air));
            }
            audio[i] = handle;
        }
        std::vector<int32_t> video(shared_->video_tracks.size(), 0);
        for (size_t i = 0; i < video.size(); ++i) {
            const VideoTrackSpec& track = shared_->video_tracks[i];
            const auto sets = find_parameter_sets(track.parameter_sets);
            const std::optional<Bytes> config =
                sets ? avc_decoder_config(sets->first, sets->second) : std::nullopt;
            if (!config) {
                say_line(
                    fmt::format("[tandra-quillet] video{} ({}): the encoder gave no SPS/PPS up "
                                "front; it registers on its first keyframe",
                                i, track.name));
                continue;
            }
            TrackDetails shown;
            shown.display_name = track.name;
            const int32_t handle =
                session->register_track(fmt::format("video{}", i), "avc1", *config, shown);
            if (handle < 1) {
                return fmt::format("couldn't register video{} ({})", i, handle);
            }
            video[i] = handle;
        }
        {
            auto tables = shared_->tables.strict();
            tables->video_handles = video;
            tables->audio_handles = audio;
            tables->video_started.assign(video.size(), 0);
            const Nanos at = now();
            tables->catalog_resends = {at + 150ms, at + 450ms};
            tables->session = session;
            for (const auto& pacer : shared_->video_pacers) {
                pacer->attach(session);
            }
            for (const auto& pacer : shared_->audio_pacers) {
                pacer->attach(session);
            }
        }
        request_keyframe(*shared_);
        auto status = shared_->status.strict();
        ++status->sessions;
        status->note.reset();
        if (!never_up_) {
            status->state = {LinkStateKind::Connecting, 0, {}};
        }
        return std::nullopt;
    }

    SessionEnd run_session(OpenedSession& opened, const PickedCard& picked) {
        backoff_.last_start = now();
        pick_.primary_failures = 0;
        // The card's watch for this session: it raises `lost` and leaves its text in `watched`.
        CancelFlag lost = cancel_flag_new();
        auto watched = std::make_shared<output::SinkStatusCell>();
        card_watch_ = {};
        if (picked.card && (picked.card->v4 || picked.card->v6)) {
            stream::CardWatchJob job;
            job.binding = {picked.card->name, picked.card->index,
                           picked.card->v4 ? *picked.card->v4 : *picked.card->v6};
            job.status = watched;
            job.reconnect_request = lost;
            job.lister = settings_->cards;
            card_watch_ = stream::start_card_watch(std::move(job));
        }
        DeliveryWatch watch = start_delivery_watch(*shared_, now());
        Nanos next_second = now();
        Nanos next_line = now() + line_every;
        const StallTimes times{settings_->keyframe_retry, settings_->stall_warning,
                               settings_->stall_limit};
        for (;;) {
            if (stopping()) {
                return {EndKind::Stop, {}};
            }
            if (shared_->reconnect.exchange(false)) {
                return {EndKind::Ended, "reconnect asked"};
            }
            if (cancel_flag_is_set(lost)) {
                std::optional<std::string> text = output::lock_sink_status(*watched)->note;
                return {EndKind::Ended, text.value_or("the network card went away")};
            }
            auto code = opened.events.recv_timeout(running_poll);
            if (!code && code.error() == RecvError::Disconnected) {
                return {EndKind::Ended, "the session ended"};
            }
            if (code && *code != 0) {
                switch (*code) {
                    case key_refused_code:
                        return {EndKind::KeyRefused, {}};
                    case -5:
                        return {EndKind::Ended, "the connection to the ingest was lost"};
                    case -2:
                        return {EndKind::Ended, "the session broke (protocol error)"};
                    case -1:
                        return {EndKind::Ended, "the ingest closed the session"};
                    default:
                        return {EndKind::Ended,
                                fmt::format("the session ended (status {})", *code)};
                }
            }
            resend_catalog(*opened.session);
            const Nanos at = now();
            prime_silent_audio(*shared_, settings_->prime_after, watch, at);
            const VideoPass pass = watch_video(*shared_, times, watch, at);
            if (pass.fresh) {
                return {EndKind::Fresh, *pass.fresh};
            }
            if (pass.wants_keyframe) {
                request_keyframe(*shared_);
            }
            if (at >= next_second) {
                next_second = at + stats_every;
                if (!refresh_send_stats(*shared_, opened.session.get(), sample_, at)) {
                    return {EndKind::Ended, "the session reports it's gone"};
                }
                if (at >= next_line) {
                    next_line = at + line_every;
                    say_line(statistics_line(*shared_->status.strict(), watch.previous_line));
                }
                set_running_state(*shared_, watch, pass.longest_stall, settings_->stall_warning);
            }
        }
    }

    void resend_catalog(QuilletSession& session) {
        int32_t handle = 0;
        TrackDetails details;
        {
            auto tables = shared_->tables.strict();
            const Nanos at = now();
            const size_t before = tables->catalog_resends.size();
            std::erase_if(tables->catalog_resends, [at](Nanos due) { return due <= at; });
            if (tables->catalog_resends.size() == before) {
                return;
            }
            if (!tables->audio_handles.empty() && tables->audio_handles[0] > 0) {
                handle = tables->audio_handles[0];
                auto current = shared_->details.strict();
                if (!current->empty()) {
                    details = (*current)[0];
                }
            } else {
                for (size_t i = 0; i < tables->video_handles.size(); ++i) {
                    if (tables->video_handles[i] > 0) {
                        handle = tables->video_handles[i];
                        details.display_name = shared_->video_tracks[i].name;
                        break;
                    }
                }
            }
        }
        if (handle > 0) {
            session.update_track_details(handle, details);
        }
    }

    void detach_session() {
        auto tables = shared_->tables.strict();
        tables->session.reset();
        std::ranges::fill(tables->video_handles, 0);
        std::ranges::fill(tables->audio_handles, 0);
        tables->catalog_resends.clear();
        std::ranges::fill(tables->video_started, 0);
        for (const auto& pacer : shared_->video_pacers) {
            pacer->attach(nullptr);
        }
        for (const auto& pacer : shared_->audio_pacers) {
            pacer->attach(nullptr);
        }
    }

    void close_session(const SessionEnd& end, OpenedSession opened) {
        if (end.kind == EndKind::Stop) {
            const auto limit = std::chrono::steady_clock::now() + drain_limit;
            for (;;) {
                size_t queued = 0;
                for (const auto& p : shared_->video_pacers) {
                    queued += p->queue_len();
                }
                for (const auto& p : shared_->audio_pacers) {
                    queued += p->queue_len();
                }
                if (queued == 0 || std::chrono::steady_clock::now() >= limit) {
                    break;
                }
                std::this_thread::sleep_for(10ms);
            }
        }
        refresh_send_stats(*shared_, opened.session.get(), sample_, now());
        detach_session();
        cancel_flag_set(card_watch_);
        card_watch_ = {};
        opened = {};  // the library session closes when its last holder lets go
        never_up_ = false;
        // A session that came up and then refused the key is no fresh start: refusals are
        // counted until a session ends some other way.
        if (end.kind != EndKind::KeyRefused) {
            refused_once_ = false;
        }
    }

    void finish() {
        cancel_flag_set(card_watch_);  // a session left by a fault keeps no watch running
        detach_session();
        refresh_send_stats(*shared_, nullptr, sample_, now());
        auto status = shared_->status.strict();
        if (status->state.kind != LinkStateKind::Refused &&
            status->state.kind != LinkStateKind::Failed) {
            status->state = {LinkStateKind::Stopped, 0, {}};
        }
    }

    std::shared_ptr<QuilletLinkSettings> settings_;
    std::shared_ptr<LinkShared> shared_;
    std::shared_ptr<QuilletConnector> connector_;
    SessionAddress address_;
    RetryBackoff backoff_;
    bool fresh_wanted_ = false;
    bool never_up_ = true;
    bool refused_once_ = false;
    stream::CardResolutionState pick_;
    std::optional<RateSample> sample_;
    CancelFlag card_watch_;
};

std::expected<NamedThread, std::string> start_named(const ThreadStarter& starter, std::string name,
                                                    std::function<void()> body) {
    if (starter) {
        return starter(std::move(name), std::move(body));
    }
    try {
        return NamedThread(std::move(name), std::move(body));
    } catch (const std::system_error& failure) {
        return std::unexpected(failure.code().message());
    }
}

}  // namespace

LinkHandle start_link(QuilletLinkSettings settings) {
    auto shared =
        std::make_shared<LinkShared>(settings.video_tracks, settings.audio_tracks, settings.clock);
    auto anchor = std::make_shared<PacingAnchor>();
    const size_t depth = static_cast<size_t>(settings.queue_depth);
    for (size_t i = 0; i < settings.video_tracks.size(); ++i) {
        shared->video_pacers.push_back(std::make_unique<TrackPacer>(
            fmt::format("video-{}", i), true, depth, settings.pacing, anchor));
    }
    for (size_t i = 0; i < settings.audio_tracks.size(); ++i) {
        shared->audio_pacers.push_back(std::make_unique<TrackPacer>(
            fmt::format("audio-{}", i), false, depth, settings.pacing, anchor));
    }
    {
        auto status = shared->status.strict();
        status->ingest = settings.label;
    }
    const ThreadStarter starter = settings.start_thread;
    auto owned = std::make_shared<QuilletLinkSettings>(std::move(settings));
    auto thread = start_named(starter, "tandra-quillet", [owned, shared]() mutable {
        LinkRun(std::move(owned), std::move(shared)).run();
    });
    if (!thread) {
        // Said plainly, never left "connecting": the link cannot run at all.
        const std::string text =
            fmt::format("the Quillet link couldn't start its thread ({})", thread.error());
        say_line("[tandra-quillet] " + text);
        auto status = shared->status.strict();
        status->note = text;
        status->state = {LinkStateKind::Failed, 0, text};
        return LinkHandle(std::move(shared), std::nullopt);
    }
    return LinkHandle(std::move(shared), std::move(*thread));
}

}  // namespace tandra::quillet

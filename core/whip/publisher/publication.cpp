#include "whip/publisher/publication.h"

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "net/service_calls/pending_end_calls.h"
#include "whip/publisher/reconnect_wait.h"

namespace tandra::whip {

namespace {

using output::stream::CardKind;
using output::stream::CardResolutionState;

std::string http_text(uint32_t status, const std::string& body) {
    return body.empty() ? fmt::format("HTTP {}", status) : fmt::format("HTTP {}: {}", status, body);
}

class Publication {
  public:
    explicit Publication(PublicationJob job)
        : job_(std::move(job)),
          clock_(job_.clock ? *job_.clock : system_clock()),
          status_(*job_.status) {}

    void run() {
        try {
            loop();
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "[tandra-out] WHIP publisher: %s\n", failure.what());
        }
        // Also after a failure: the sink is never left reading "connecting".
        status_.update([](WhipStatus& status) {
            if (status.state.kind == WhipStateKind::Refused && !status.last_error) {
                status.last_error = status.state.refusal;
            }
            status.state = WhipState{};
            status.state.kind = WhipStateKind::Stopped;
        });
    }

  private:
    webrtc::Instant now() const { return webrtc::Instant(clock_.monotonic_ns()); }

    void refuse(const std::string& text) {
        status_.update([&](WhipStatus& status) {
            status.state = WhipState{};
            status.state.kind = WhipStateKind::Refused;
            status.state.refusal = text;
            status.last_error = text;
        });
    }

    void loop() {
        bool first_attempt = true;
        while (!job_.stop->load()) {
            AttemptOutcome outcome = job_.connector->attempt(job_.config, status_, cards_);
            std::optional<std::string> error;
            bool had_session = false;
            if (auto* failed = std::get_if<AttemptFailed>(&outcome)) {
                count_failed_attempt();
                error = failed->text;
            } else if (auto* refused = std::get_if<OfferRefused>(&outcome)) {
                count_failed_attempt();
                if (job_.config.extra_layers.empty()) {
                    refuse(http_text(refused->status, refused->body));
                    return;
                }
                job_.config.extra_layers.clear();
                const std::string note =
                    fmt::format("the server takes one quality only ({})", refused->body);
                status_.update([&](WhipStatus& status) {
                    status.single_quality = true;
                    status.last_error = note;
                });
                continue;  // at once, with the base encode alone
            } else if (auto* fatal = std::get_if<PublicationRefused>(&outcome)) {
                count_failed_attempt();
                refuse(http_text(fatal->status, fatal->body));
                return;
            } else {
                had_session = true;
                error = run_session(*std::get<std::unique_ptr<WhipSession>>(outcome));
                if (!error) {
                    return;  // stopped, or the queue closed
                }
            }
            ReconnectWaitJob wait{&backoff_, &status_, &job_.queue, job_.stop.get(), &clock_};
            const bool first_failure = first_attempt && !had_session;
            first_attempt = false;
            if (whip_reconnect_wait(wait, *error, first_failure) == WaitEnd::stop) {
                return;
            }
        }
    }

    void count_failed_attempt() {
        if (cards_.last == CardKind::Primary) {
            ++cards_.primary_failures;
        }
    }

    std::optional<std::string> run_session(WhipSession& session) {
        SessionLoopJob job;
        job.session = &session;
        job.status = &status_;
        job.queue = &job_.queue;
        job.stop = job_.stop.get();
        job.keyframe_request = job_.keyframe_request.get();
        job.reconnect_request = job_.reconnect_request.get();
        job.clock = &clock_;
        job.debug_receiver_reports = job_.debug_receiver_reports;
        std::optional<std::string> error = run_session_loop(job);
        if (session.card_watch_stop) {
            session.card_watch_stop->store(true);
        }
        if (session.connected_at) {
            cards_.primary_failures = 0;
            backoff_.came_up_at = session.connected_at;
        } else if (session.primary_card) {
            ++cards_.primary_failures;
        }
        session.media.reset();
        session.socket.reset();
        if (session.resource_location) {
            tear_down(*session.resource_location, session.resource_takes_token, error.has_value());
        }
        return error;
    }

    void tear_down(const std::string& location, bool with_token, bool in_background) {
        std::function<void()> task = job_.connector->teardown(
            location, with_token ? current_whip_token(job_.config) : std::nullopt,
            job_.config.client_text);
        if (!task) {
            return;
        }
        // In the background it is one of the process's end calls: the publication goes on to
        // reconnect, while closing the core still waits a while for the deletion to return.
        auto shared = std::make_shared<std::function<void()>>(std::move(task));
        if (in_background &&
            pending_end_calls().start("tandra-whip-teardown", [shared] { (*shared)(); })) {
            return;
        }
        (*shared)();  // also when no thread could be had: the deletion has deadlines of its own
    }

    PublicationJob job_;
    const Clock& clock_;
    WhipStatusCell& status_;
    WhipBackoff backoff_;
    CardResolutionState cards_;
};

}  // namespace

void run_whip_publication(PublicationJob job) {
    Publication(std::move(job)).run();
}

}  // namespace tandra::whip

#include "whip/attempt/network_connector.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "webrtc/sdp/h264_level.h"
#include "webrtc/sdp/session_description.h"
#include "webrtc/stun/host_candidate.h"
#include "whip/attempt/attempt_rates.h"
#include "whip/attempt/card_watch.h"
#include "whip/attempt/network_path.h"
#include "whip/attempt/server_address.h"
#include "whip/attempt/udp_socket.h"
#include "whip/signalling/resource_removal.h"

namespace tandra::whip {

namespace {

using output::stream::CardKind;

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

class NetworkConnector final : public WhipConnector {
  public:
    explicit NetworkConnector(NetworkConnectorParts parts) : parts_(std::move(parts)) {
        if (!parts_.exchange) {
            parts_.exchange = [](std::string_view endpoint, const std::optional<std::string>& token,
                                 std::string_view offer, std::string_view client,
                                 const std::optional<output::stream::ResolvedCard>& card) {
                return post_offer(endpoint, token, offer, client, card);
            };
        }
        if (!parts_.deletion) {
            parts_.deletion = [](std::string_view resource, const std::optional<std::string>& token,
                                 std::string_view client) {
                delete_resource(resource, token, client);
            };
        }
        if (!parts_.estimation_setting) {
            parts_.estimation_setting = environment("TANDRA_WHIP_BWE");
        }
        estimation_ = estimation_wanted(*parts_.estimation_setting);
        if (!parts_.dump_sdp) {
            parts_.dump_sdp = std::getenv("TANDRA_WHIP_DUMP_SDP") != nullptr;
        }
    }

    AttemptOutcome attempt(const WhipConfig& config, WhipStatusCell& status,
                           output::stream::CardResolutionState& cards) override {
        auto outcome = try_attempt(config, status, cards);
        if (!outcome) {
            return AttemptFailed{outcome.error().message};
        }
        return std::move(*outcome);
    }

    std::function<void()> teardown(std::string location, std::optional<std::string> token,
                                   std::string client_text) override {
        return
            [deletion = parts_.deletion, location = std::move(location), token = std::move(token),
             client_text = std::move(client_text)] { deletion(location, token, client_text); };
    }

  private:
    Instant now() const {
        return Instant((parts_.clock ? *parts_.clock : system_clock()).monotonic_ns());
    }

    void log(const std::string& line) const {
        if (parts_.log) {
            parts_.log(line);
        } else {
            std::fputs(line.c_str(), stderr);
        }
    }

    Result<AttemptOutcome> try_attempt(const WhipConfig& config, WhipStatusCell& status,
                                       output::stream::CardResolutionState& cards) {
        // 1. The server.
        const SocketAddress server = TRY(resolve_whip_server(config.endpoint));
        // 2. The network path.
        NetworkPathJob path_job;
        path_job.server = server;
        path_job.choice = &config.card_setting;
        path_job.cards = &cards;
        path_job.lister = parts_.lister;
        path_job.log = parts_.log;
        NetworkPath path = TRY(open_network_path(path_job));
        std::unique_ptr<SessionSocket> socket = udp_session_socket(path.descriptor);
        status.update([&](WhipStatus& record) {
            record.network_card = path.card_label;
            record.network_note = path.note;
        });
        // 3 to 5. Rates and the estimate.
        const uint32_t total = total_video_kbps(config);
        StackSettings settings;
        settings.estimation = estimation_;
        if (settings.estimation) {
            settings.initial_estimate_kbps = initial_estimate_kbps(total);
            settings.desired_kbps = desired_estimate_kbps(total, config.audio);
        }
        // 6 and 7. The candidate and the offer.
        const webrtc::HostCandidate candidate =
            TRY(webrtc::host_candidate(socket->local_address()));
        std::unique_ptr<SessionStarter> starter = parts_.stack();
        const size_t video_sections = config.extra_layers.size() + 1;
        const LocalDescription local = TRY(starter->describe(video_sections, config.audio));
        if (local.video.size() < video_sections) {
            return fail("couldn't make an offer");
        }
        webrtc::OfferSettings offer;
        offer.session_id = (static_cast<uint64_t>(local.audio_ssrc) << 20) ^ local.video[0].media;
        offer.ice_ufrag = local.ice_ufrag;
        offer.ice_pwd = local.ice_pwd;
        offer.fingerprint = local.fingerprint;
        offer.cname = local.cname;
        offer.h264_level = webrtc::h264_level_for(config.width, config.height, config.frame_rate);
        offer.candidates.push_back(candidate);
        const std::vector<webrtc::VideoSsrcs> ssrcs(local.video.begin(),
                                                    local.video.begin() + video_sections);
        webrtc::add_video_sections(offer, ssrcs);
        if (config.audio) {
            webrtc::add_audio_section(offer, local.audio_ssrc);
        }
        const std::string offer_text = webrtc::write_offer(offer);
        if (offer_text.empty()) {
            return fail("couldn't make an offer");
        }
        // 8 and 9. The exchange.
        const std::optional<std::string> token = current_whip_token(config);
        auto exchanged =
            parts_.exchange(config.endpoint, token, offer_text, config.client_text, path.card);
        if (!exchanged) {
            const SignalError& error = exchanged.error();
            switch (error.kind) {
                case SignalErrorKind::not_accepted:
                    return AttemptOutcome{OfferRefused{error.status, error.detail}};
                case SignalErrorKind::refused:
                    return AttemptOutcome{PublicationRefused{error.status, error.detail}};
                case SignalErrorKind::failed:
                    return fail(error.message);
            }
        }
        const WhipAnswer& answer = *exchanged;
        if (*parts_.dump_sdp) {
            log(fmt::format("--- WHIP offer ---\n{}\n--- WHIP answer ---\n{}\n", offer_text,
                            answer.answer));
        }
        // 11 to 13. The answer.
        auto parsed = webrtc::parse_sdp(answer.answer);
        if (!parsed) {
            return fail(
                fmt::format("the server's answer didn't parse: {}", parsed.error().message));
        }
        auto accepted = webrtc::accept_answer(*parsed, offer);
        if (!accepted) {
            return fail(
                fmt::format("the server's answer was refused: {}", accepted.error().message));
        }
        auto session = std::make_unique<WhipSession>();
        session->transport_wide = answer.answer.find("transport-wide-cc") != std::string::npos;
        for (const webrtc::AnsweredSection& section : accepted->sections) {
            if (section.kind != webrtc::MediaKind::video) {
                continue;
            }
            WhipSection entry;
            entry.h264_accepted = section.accepted && section.codec_payload_type.has_value();
            entry.payload_type = section.codec_payload_type.value_or(0);
            for (size_t i = 0; i < section.mid.size() && i < entry.section_id.size(); ++i) {
                entry.section_id[i] = static_cast<uint8_t>(section.mid[i]);
            }
            session->sections.push_back(entry);
        }
        if (session->sections.empty() || !session->sections[0].h264_accepted) {
            return fail("the server didn't accept H.264");
        }
        // 14 and 15.
        session->layer_rates.push_back(config.base_kbps);
        for (const WhipLayerRate& layer : config.extra_layers) {
            session->layer_rates.push_back(layer.kbps);
        }
        if (settings.estimation && !session->transport_wide) {
            session->estimate_reset_kbps = estimate_reset_kbps(total);
        }
        // 17. Sound.
        if (config.audio) {
            session->audio = true;
            for (const webrtc::AnsweredSection& section : accepted->sections) {
                if (section.kind == webrtc::MediaKind::audio && section.accepted &&
                    section.codec_payload_type) {
                    session->audio_payload_type = *section.codec_payload_type;
                    session->audio_writer_usable = true;
                }
            }
        }
        session->resource_location = answer.resource;
        session->resource_takes_token = answer.resource_takes_token;
        // The WebRTC session itself.
        const SocketAddress local_address = socket->local_address();
        auto media = starter->start(offer, *accepted, local_address, settings, now());
        if (!media) {
            return fail(fmt::format("the server's answer was refused: {}", media.error().message));
        }
        session->media = std::move(*media);
        session->socket = std::move(socket);
        session->primary_card = cards.last == CardKind::Primary && path.card.has_value();
        // 16. The card watch.
        if (path.card) {
            session->card_lost = make_card_lost_slot();
            WhipCardWatchJob watch;
            watch.binding.name = path.card->name;
            watch.binding.index = path.card->index;
            watch.binding.address = to_ip(local_address);
            watch.slot = session->card_lost;
            watch.lister = parts_.lister;
            session->card_watch_stop = start_whip_card_watch(std::move(watch));
        }
        return AttemptOutcome{std::move(session)};
    }

    static output::stream::IpAddress to_ip(const SocketAddress& address) {
        output::stream::IpAddress ip;
        ip.v6 = address.family == SocketAddress::Family::ipv6;
        ip.bytes = address.address;
        return ip;
    }

    NetworkConnectorParts parts_;
    bool estimation_ = false;
};

}  // namespace

std::shared_ptr<WhipConnector> network_connector(NetworkConnectorParts parts) {
    return std::make_shared<NetworkConnector>(std::move(parts));
}

}  // namespace tandra::whip

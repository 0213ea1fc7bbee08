#include "whip/stack/webrtc_session.h"

#include <fmt/format.h>

#include <deque>
#include <optional>
#include <utility>

#include "webrtc/dtls/certificate.h"
#include "webrtc/dtls/dtls_transport.h"
#include "webrtc/ice/ice_agent.h"
#include "webrtc/rtp/h264_packetizer.h"
#include "webrtc/rtp/rtcp_reader.h"
#include "webrtc/rtp/rtcp_writer.h"
#include "webrtc/rtp/rtp_packet.h"
#include "webrtc/rtp/rtx_history.h"
#include "webrtc/srtp/srtp_session.h"
#include "webrtc/wire/datagram_kind.h"
#include "whip/stack/feedback_estimate.h"
#include "whip/stack/random_ids.h"

namespace tandra::whip {

namespace {

using namespace std::chrono_literals;
namespace rtc = webrtc;

constexpr auto statistics_interval = 1s;
constexpr size_t early_dtls_limit = 16;
// Room for the RTP header with its extensions and the SRTP tag.
constexpr size_t packet_room = session_mtu - 12 - 16 - 16;

// A 64-bit NTP-style time of an instant on the loop's clock: only differences mean anything,
// which is all a round trip needs.
uint64_t ntp_of(Instant at) {
    const auto ns = at.time_since_epoch().count();
    const uint64_t seconds = static_cast<uint64_t>(ns / 1'000'000'000);
    const uint64_t fraction = (static_cast<uint64_t>(ns % 1'000'000'000) << 32) / 1'000'000'000ULL;
    return (seconds << 32) | fraction;
}
uint32_t ntp_middle(uint64_t ntp) {
    return static_cast<uint32_t>(ntp >> 16);
}

struct Stream {
    bool audio = false;
    size_t section = 0;
    bool usable = false;
    uint8_t payload_type = 0;
    uint32_t ssrc = 0;
    uint16_t next_sequence = 0;
    uint32_t timestamp_offset = 0;
    uint32_t last_timestamp = 0;
    std::string mid;
    std::optional<uint8_t> mid_extension;
    std::optional<uint8_t> transport_wide_extension;
    std::optional<uint8_t> send_time_extension;
    std::optional<rtc::RtxHistory> rtx;
    uint32_t packets = 0;
    uint32_t octets = 0;
    uint64_t bytes = 0;
    uint64_t nacks = 0;
    std::optional<rtc::ReportBlock> report;
    bool report_fresh = false;
    std::optional<double> rtt_seconds;
};

std::optional<uint8_t> extension_id(const rtc::AnsweredSection& section, std::string_view uri) {
    for (const rtc::HeaderExtension& extension : section.extensions) {
        if (extension.uri == uri) {
            return extension.id;
        }
    }
    return std::nullopt;
}

class WebrtcSession final : public MediaSession {
  public:
    WebrtcSession(rtc::IceAgent ice, rtc::DtlsTransport dtls, std::vector<Stream> streams,
                  std::string cname, std::optional<FeedbackEstimate> estimate, Instant now)
        : ice_(std::move(ice)),
          dtls_(std::move(dtls)),
          streams_(std::move(streams)),
          cname_(std::move(cname)),
          estimate_(std::move(estimate)),
          next_statistics_(now + statistics_interval) {}

    Result<SessionOutput> poll_output() override {
        pump();
        if (!outputs_.empty()) {
            SessionOutput next = std::move(outputs_.front());
            outputs_.pop_front();
            return next;
        }
        Instant next = next_statistics_;
        if (auto ice = ice_.next_timeout()) {
            next = std::min(next, *ice);
        }
        if (dtls_started_) {
            if (auto dtls = dtls_.next_timeout()) {
                next = std::min(next, *dtls);
            }
        }
        return SessionOutput{NextTimeout{next}};
    }

    Result<void> handle_timeout(Instant now) override {
        now_ = now;
        ice_.handle_timeout(now);
        if (dtls_started_ && dtls_.state() == rtc::DtlsState::handshaking) {
            if (auto next = dtls_.next_timeout(); next && *next <= now) {
                if (!dtls_.handle_timeout(now)) {
                    dead_ = true;
                }
            }
        }
        if (now >= next_statistics_) {
            next_statistics_ = now + statistics_interval;
            if (srtp_) {
                send_reports(now);
                give_statistics();
            }
        }
        return {};
    }

    bool reads_as_packet(std::span<const uint8_t> bytes) const override {
        return rtc::datagram_kind(bytes) != rtc::DatagramKind::unknown;
    }

    Result<void> handle_receive(const SocketAddress& source, const SocketAddress& local,
                                std::span<const uint8_t> bytes, Instant now) override {
        now_ = now;
        switch (rtc::datagram_kind(bytes)) {
            case rtc::DatagramKind::stun:
                ice_.receive(bytes, source, local, now);
                break;
            case rtc::DatagramKind::dtls:
                if (!dtls_started_) {
                    if (early_dtls_.size() < early_dtls_limit) {
                        early_dtls_.emplace_back(bytes.begin(), bytes.end());
                    }
                } else {
                    take_dtls(bytes, now);
                }
                break;
            case rtc::DatagramKind::rtcp:
                take_rtcp(bytes, now);
                break;
            default:
                break;  // the server's own media, if any, is not for us
        }
        return {};
    }

    bool is_dead() const override { return dead_; }

    bool has_writer(const MediaTarget& target) const override {
        const Stream* stream = find(target);
        return stream && stream->usable;
    }

    Result<void> write(const MediaFrame& frame, Instant now) override {
        now_ = now;
        Stream* stream = find(frame.target);
        if (!stream || !stream->usable) {
            return fail("no stream for the section");
        }
        if (!srtp_ || !ice_.selected_pair()) {
            return fail("the connection isn't ready");
        }
        const uint32_t timestamp =
            stream->timestamp_offset + static_cast<uint32_t>(frame.media_time);
        std::vector<std::vector<uint8_t>> payloads;
        if (stream->audio) {
            payloads.emplace_back(frame.bytes.begin(), frame.bytes.end());
        } else {
            payloads = TRY(rtc::packetize_h264(frame.bytes, packet_room));
        }
        for (size_t i = 0; i < payloads.size(); ++i) {
            rtc::RtpHeader header;
            header.marker = !stream->audio && i + 1 == payloads.size();
            header.payload_type = stream->payload_type;
            header.sequence = stream->next_sequence++;
            header.timestamp = timestamp;
            header.ssrc = stream->ssrc;
            std::optional<uint16_t> transport_wide;
            header.extensions = extensions(*stream, transport_wide);
            std::vector<uint8_t> packet = rtc::write_rtp_packet(header, payloads[i]);
            if (estimate_ && transport_wide) {
                estimate_->on_sent(*transport_wide, packet.size(), now);
            }
            if (stream->rtx) {
                stream->rtx->on_sent(packet, now);
            }
            ++stream->packets;
            stream->octets += static_cast<uint32_t>(payloads[i].size());
            stream->bytes += packet.size();
            send_protected_rtp(std::move(packet));
        }
        stream->last_timestamp = timestamp;
        return {};
    }

    void reset_estimate(uint64_t kilobits_per_second) override {
        if (estimate_) {
            estimate_->reset(kilobits_per_second * 1000);
        }
    }

  private:
    std::vector<rtc::RtpExtension> extensions(const Stream& stream,
                                              std::optional<uint16_t>& transport_wide) {
        std::vector<rtc::RtpExtension> list;
        if (stream.mid_extension && !stream.mid.empty()) {
            list.push_back({*stream.mid_extension, {stream.mid.begin(), stream.mid.end()}});
        }
        if (stream.send_time_extension) {
            // Seconds in 6.18 fixed point, 24 bits: what a receiver's own estimate reads.
            const auto ns = static_cast<uint64_t>(now_.time_since_epoch().count());
            const uint64_t value = ((ns / 1'000'000'000ULL) << 18) |
                                   (((ns % 1'000'000'000ULL) << 18) / 1'000'000'000ULL);
            list.push_back({*stream.send_time_extension,
                            {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value)}});
        }
        if (stream.transport_wide_extension) {
            const uint16_t sequence = transport_wide_sequence_++;
            transport_wide = sequence;
            list.push_back(
                {*stream.transport_wide_extension,
                 {static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(sequence & 0xFF)}});
        }
        return list;
    }

    Stream* find(const MediaTarget& target) {
        for (Stream& stream : streams_) {
            if (stream.audio == target.audio &&
                (target.audio || stream.section == target.section)) {
                return &stream;
            }
        }
        return nullptr;
    }
    const Stream* find(const MediaTarget& target) const {
        return const_cast<WebrtcSession*>(this)->find(target);
    }

    void send(std::vector<uint8_t> bytes) {
        if (const auto& pair = ice_.selected_pair()) {
            outputs_.emplace_back(OutgoingDatagram{pair->remote.address, std::move(bytes)});
        }
    }

    void send_protected_rtp(std::vector<uint8_t> packet) {
        if (srtp_->outbound.protect_rtp(packet)) {
            send(std::move(packet));
        }
    }

    // ICE's and DTLS's datagrams and state changes into the output.
    void pump() {
        while (auto out = ice_.poll_transmit()) {
            outputs_.emplace_back(OutgoingDatagram{out->destination, std::move(out->bytes)});
        }
        while (auto state = ice_.poll_state_change()) {
            ice_changed(*state);
        }
        if (dtls_started_) {
            while (auto datagram = dtls_.take_datagram()) {
                send(std::move(*datagram));
            }
        }
    }

    void ice_changed(rtc::IceState state) {
        IceConnection word = IceConnection::other;
        switch (state) {
            case rtc::IceState::checking:
                word = IceConnection::checking;
                break;
            case rtc::IceState::connected:
                word = IceConnection::connected;
                break;
            case rtc::IceState::disconnected:
                word = IceConnection::disconnected;
                break;
            case rtc::IceState::failed:
                word = IceConnection::failed;
                break;
            case rtc::IceState::closed:
                word = IceConnection::other;
                break;
        }
        outputs_.emplace_back(SessionEvent{IceChanged{word}});
        if (state == rtc::IceState::connected && !dtls_started_) {
            start_dtls();
        }
        if (state == rtc::IceState::failed && ever_connected_) {
            dead_ = true;  // consent to send is gone
        }
        if (state == rtc::IceState::connected) {
            ever_connected_ = true;
        }
    }

    void start_dtls() {
        dtls_started_ = true;
        if (!dtls_.start(now_)) {
            dead_ = true;
            return;
        }
        std::deque<std::vector<uint8_t>> early = std::move(early_dtls_);
        early_dtls_.clear();
        for (const std::vector<uint8_t>& datagram : early) {
            take_dtls(datagram, now_);
        }
        while (auto datagram = dtls_.take_datagram()) {
            send(std::move(*datagram));
        }
    }

    void take_dtls(std::span<const uint8_t> bytes, Instant now) {
        if (!dtls_.receive(bytes, now) || dtls_.state() == rtc::DtlsState::failed) {
            dead_ = true;
            return;
        }
        if (dtls_.state() == rtc::DtlsState::closed) {
            dead_ = true;
            return;
        }
        if (dtls_.state() == rtc::DtlsState::connected && !srtp_) {
            auto pair = rtc::make_srtp_pair(*dtls_.keying_material(), dtls_.local_is_client());
            if (!pair) {
                dead_ = true;
                return;
            }
            srtp_.emplace(std::move(*pair));
            outputs_.emplace_back(SessionEvent{SessionConnected{}});
        }
    }

    Stream* stream_of_ssrc(uint32_t ssrc) {
        for (Stream& stream : streams_) {
            if (stream.ssrc == ssrc) {
                return &stream;
            }
        }
        return nullptr;
    }

    void take_blocks(const std::vector<rtc::ReportBlock>& blocks, Instant now) {
        for (const rtc::ReportBlock& block : blocks) {
            Stream* stream = stream_of_ssrc(block.ssrc);
            if (!stream) {
                continue;
            }
            stream->report = block;
            stream->report_fresh = true;
            if (block.last_sender_report != 0) {
                const uint32_t units =
                    ntp_middle(ntp_of(now)) - block.last_sender_report - block.delay_since_last;
                if (units < 0x80000000u) {
                    stream->rtt_seconds = static_cast<double>(units) / 65536.0;
                }
            }
        }
    }

    void take_rtcp(std::span<const uint8_t> bytes, Instant now) {
        if (!srtp_) {
            return;
        }
        std::vector<uint8_t> packet(bytes.begin(), bytes.end());
        if (!srtp_->inbound.unprotect_rtcp(packet)) {
            return;
        }
        auto compound = rtc::read_rtcp_compound(packet);
        if (!compound) {
            return;  // a packet that doesn't add up is dropped whole
        }
        for (const rtc::RtcpPacket& item : *compound) {
            if (const auto* report = std::get_if<rtc::ReceiverReport>(&item)) {
                take_blocks(report->reports, now);
            } else if (const auto* sender = std::get_if<rtc::SenderReport>(&item)) {
                take_blocks(sender->reports, now);
            } else if (const auto* nack = std::get_if<rtc::Nack>(&item)) {
                resend(*nack, now);
            } else if (std::holds_alternative<rtc::PictureLossIndication>(item) ||
                       std::holds_alternative<rtc::FullIntraRequest>(item)) {
                outputs_.emplace_back(SessionEvent{KeyframeAsked{}});
            } else if (const auto* feedback = std::get_if<rtc::TransportFeedback>(&item)) {
                if (estimate_) {
                    if (auto rate = estimate_->on_feedback(*feedback, now)) {
                        outputs_.emplace_back(
                            SessionEvent{SendRateEstimate{EstimateSource::transport_wide, *rate}});
                    }
                }
            } else if (const auto* remb = std::get_if<rtc::Remb>(&item)) {
                outputs_.emplace_back(
                    SessionEvent{SendRateEstimate{EstimateSource::remb, remb->bitrate}});
            }
        }
    }

    void resend(const rtc::Nack& nack, Instant now) {
        Stream* stream = stream_of_ssrc(nack.media_ssrc);
        if (!stream) {
            return;
        }
        stream->nacks += nack.lost.size();
        if (!stream->rtx) {
            return;
        }
        for (uint16_t sequence : nack.lost) {
            std::optional<uint16_t> transport_wide;
            std::vector<rtc::RtpExtension> list = extensions(*stream, transport_wide);
            auto packet = stream->rtx->resend(sequence, now, list);
            if (packet) {
                if (estimate_ && transport_wide) {
                    estimate_->on_sent(*transport_wide, packet->size(), now);
                }
                send_protected_rtp(std::move(*packet));
            }
        }
    }

    void send_reports(Instant now) {
        std::vector<rtc::RtcpPacket> packets;
        rtc::SourceDescription description;
        for (const Stream& stream : streams_) {
            if (stream.packets == 0) {
                continue;
            }
            rtc::SenderReport report;
            report.ssrc = stream.ssrc;
            report.ntp_time = ntp_of(now);
            report.rtp_time = stream.last_timestamp;
            report.packet_count = stream.packets;
            report.octet_count = stream.octets;
            packets.emplace_back(std::move(report));
            description.chunks.push_back({stream.ssrc, cname_});
        }
        if (packets.empty()) {
            return;
        }
        packets.emplace_back(std::move(description));
        auto compound = rtc::write_rtcp_compound(packets);
        if (!compound) {
            return;
        }
        if (srtp_->outbound.protect_rtcp(*compound)) {
            send(std::move(*compound));
        }
    }

    void give_statistics() {
        for (Stream& stream : streams_) {
            if (stream.audio) {
                continue;
            }
            EgressStatistics figures;
            figures.section = stream.section;
            if (stream.report && stream.report_fresh) {
                figures.report = ReceiverReportFigures{
                    static_cast<uint32_t>(stream.report->cumulative_lost) & 0xFFFFFFu,
                    stream.report->highest_sequence};
                stream.report_fresh = false;
            }
            figures.rtt_seconds = stream.rtt_seconds;
            figures.packets_sent = stream.packets;
            figures.nacks = stream.nacks;
            figures.bytes_sent = stream.bytes;
            outputs_.emplace_back(SessionEvent{figures});
        }
    }

    rtc::IceAgent ice_;
    rtc::DtlsTransport dtls_;
    std::vector<Stream> streams_;
    std::string cname_;
    std::optional<FeedbackEstimate> estimate_;
    std::deque<SessionOutput> outputs_;
    std::deque<std::vector<uint8_t>> early_dtls_;
    std::optional<rtc::SrtpPair> srtp_;
    Instant now_{};
    Instant next_statistics_;
    uint16_t transport_wide_sequence_ = 1;
    bool dtls_started_ = false;
    bool ever_connected_ = false;
    bool dead_ = false;
};

class WebrtcStarter final : public SessionStarter {
  public:
    Result<LocalDescription> describe(size_t video_sections, bool audio) override {
        certificate_ = TRY(rtc::make_dtls_certificate("tandra"));
        LocalDescription local;
        local.ice_ufrag = random_ice_text(8);
        local.ice_pwd = random_ice_text(24);
        local.fingerprint = certificate_->fingerprint();
        local.cname = random_ice_text(16);
        for (size_t i = 0; i < video_sections; ++i) {
            local.video.push_back({random_u32(), random_u32()});
        }
        if (audio) {
            local.audio_ssrc = random_u32();
        }
        local_ = local;
        return local;
    }

    Result<std::unique_ptr<MediaSession>> start(const rtc::OfferSettings& offer,
                                                const rtc::AcceptedAnswer& answer,
                                                const SocketAddress&, const StackSettings& settings,
                                                Instant now) override {
        if (!certificate_) {
            return fail("no local description");
        }
        rtc::IceConfig ice;
        ice.credentials.local_ufrag = offer.ice_ufrag;
        ice.credentials.local_password = offer.ice_pwd;
        ice.credentials.remote_ufrag = answer.ice_ufrag;
        ice.credentials.remote_password = answer.ice_pwd;
        ice.local_candidates = offer.candidates;
        ice.remote_candidates = answer.candidates;
        rtc::DtlsSettings dtls_settings;
        dtls_settings.role = answer.role;
        dtls_settings.remote_fingerprints = answer.fingerprints;
        dtls_settings.mtu = session_mtu;
        rtc::DtlsTransport dtls = TRY(rtc::DtlsTransport::create(*certificate_, dtls_settings));
        std::optional<FeedbackEstimate> estimate;
        if (settings.estimation) {
            std::optional<uint64_t> ceiling;
            if (settings.desired_kbps) {
                ceiling = *settings.desired_kbps * 1000;
            }
            estimate.emplace(settings.initial_estimate_kbps * 1000, ceiling);
        }
        std::vector<Stream> streams;
        size_t video_index = 0;
        for (size_t i = 0; i < offer.sections.size() && i < answer.sections.size(); ++i) {
            const rtc::OfferedSection& offered = offer.sections[i];
            const rtc::AnsweredSection& answered = answer.sections[i];
            Stream stream;
            stream.audio = offered.kind == rtc::MediaKind::audio;
            stream.section = stream.audio ? 0 : video_index++;
            stream.usable = answered.accepted && answered.codec_payload_type.has_value();
            stream.payload_type = answered.codec_payload_type.value_or(0);
            stream.ssrc = offered.ssrc;
            stream.next_sequence = static_cast<uint16_t>(random_u32());
            stream.timestamp_offset = random_u32();
            stream.mid = offered.mid;
            stream.mid_extension = extension_id(answered, rtc::mid_extension_uri);
            stream.transport_wide_extension =
                extension_id(answered, rtc::transport_wide_cc_extension_uri);
            stream.send_time_extension = extension_id(answered, rtc::abs_send_time_extension_uri);
            if (!stream.audio && answered.rtx_payload_type && answered.has_feedback("nack")) {
                stream.rtx.emplace(offered.rtx_ssrc, *answered.rtx_payload_type,
                                   static_cast<uint16_t>(random_u32()));
            }
            streams.push_back(std::move(stream));
        }
        return std::make_unique<WebrtcSession>(rtc::IceAgent(std::move(ice), now), std::move(dtls),
                                               std::move(streams), offer.cname, std::move(estimate),
                                               now);
    }

  private:
    std::optional<rtc::DtlsCertificate> certificate_;
    std::optional<LocalDescription> local_;
};

}  // namespace

SessionStarterMaker webrtc_session_starter() {
    return [] { return std::make_unique<WebrtcStarter>(); };
}

}  // namespace tandra::whip

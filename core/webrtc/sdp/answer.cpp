#include "webrtc/sdp/answer.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <fmt/format.h>

#include "webrtc/sdp/text_fields.h"

namespace tandra::webrtc {

namespace {

using sdp_text::is_ice_char;
using sdp_text::lower;
using sdp_text::number;
using sdp_text::split;

constexpr std::string_view protocol = "UDP/TLS/RTP/SAVPF";
constexpr std::array<std::string_view, 5> offered_feedback{"transport-cc", "ccm fir", "nack",
                                                           "nack pli", "goog-remb"};

struct OfferedExtension {
    uint8_t id;
    std::string_view uri;
};
constexpr std::array<OfferedExtension, 3> offered_extensions{{
    {mid_extension_id, mid_extension_uri},
    {abs_send_time_extension_id, abs_send_time_extension_uri},
    {transport_wide_cc_extension_id, transport_wide_cc_extension_uri},
}};

// "96 H264/90000" -> (96, "H264/90000"); the value of rtpmap, fmtp and rtcp-fb lines alike.
std::optional<std::pair<std::string_view, std::string_view>> format_and_rest(
    std::string_view value) {
    const size_t space = value.find(' ');
    if (space == std::string_view::npos || space == 0 || space + 1 >= value.size()) {
        return std::nullopt;
    }
    return std::pair{value.substr(0, space), value.substr(space + 1)};
}

bool ice_text(std::string_view text, size_t least) {
    return text.size() >= least && text.size() <= 256 && std::ranges::all_of(text, is_ice_char);
}

std::optional<std::string_view> fmtp_parameter(std::string_view parameters, std::string_view name) {
    for (std::string_view part : split(parameters, ';')) {
        while (part.starts_with(' ')) {
            part.remove_prefix(1);
        }
        const size_t equals = part.find('=');
        if (equals != std::string_view::npos && lower(part.substr(0, equals)) == name) {
            return part.substr(equals + 1);
        }
    }
    return std::nullopt;
}

// What a section shares with the session part: a media-level attribute wins over the session's.
std::vector<std::string_view> transport_values(const SdpMedia& media,
                                               const SessionDescription& session,
                                               std::string_view name) {
    auto values = media.values(name);
    return values.empty() ? session.values(name) : values;
}

class SectionCheck {
  public:
    SectionCheck(const SdpMedia& media, const SessionDescription& session,
                 const OfferedSection& offered, size_t index, uint8_t h264_level)
        : media_(media),
          session_(session),
          offered_(offered),
          h264_level_(h264_level),
          label_(fmt::format("section {} ({})", index, offered.track_id)) {}

    Result<AnsweredSection> run() {
        AnsweredSection section;
        section.kind = offered_.kind;
        section.mid = offered_.mid;
        const char* kind = offered_.kind == MediaKind::video ? "video" : "audio";
        if (media_.media != kind) {
            return failed(
                fmt::format("the answer has {} where the offer has {}", media_.media, kind));
        }
        if (media_.port == 0) {
            return section;  // rejected: nothing more of it is used, whatever formats it lists
        }
        if (media_.protocol != protocol) {
            return failed(
                fmt::format("the answer's transport is {}, not {}", media_.protocol, protocol));
        }
        if (media_.connections.size() > 1) {
            return failed("the answer gives more than one connection address");
        }
        TRY(check_formats(section));
        const auto mids = media_.values("mid");
        if (mids.size() != 1) {
            return failed("the answer must give the section one mid");
        }
        if (mids.front() != offered_.mid) {
            return failed(fmt::format("the answer's mid is \"{}\", the offer's \"{}\"",
                                      mids.front(), offered_.mid));
        }
        TRY(check_direction(section));
        if (!media_.find("rtcp-mux")) {
            return failed("the answer doesn't multiplex RTCP with RTP (no rtcp-mux)");
        }
        TRY(read_maps(section));
        TRY(read_feedback(section));
        TRY(read_extensions(section));
        for (const std::string_view ssrc : media_.values("ssrc")) {
            const auto parts = format_and_rest(ssrc);
            if (!parts || !number<uint32_t>(parts->first)) {
                return failed(fmt::format("the ssrc line \"{}\" isn't \"<ssrc> <attribute>\"",
                                          ssrc.substr(0, 80)));
            }
        }
        if (section.accepted && !section.codec_payload_type) {
            return failed(fmt::format("the answer accepts no {} format",
                                      offered_.kind == MediaKind::video ? "H.264" : "Opus"));
        }
        return section;
    }

    Error error(std::string text) const { return Error{fmt::format("{}: {}", label_, text)}; }

  private:
    std::unexpected<Error> failed(std::string text) const {
        return std::unexpected(error(std::move(text)));
    }

    Result<void> check_formats(AnsweredSection& section) {
        for (const std::string& format : media_.formats) {
            const auto pt = number<uint8_t>(format);
            const bool offered =
                pt && (offered_.kind == MediaKind::video
                           ? (*pt == h264_payload_type || *pt == h264_rtx_payload_type)
                           : *pt == opus_payload_type);
            if (!offered) {
                return failed(
                    fmt::format("the answer has format {}, which the offer doesn't", format));
            }
            if (std::ranges::find(section.payload_types, *pt) != section.payload_types.end()) {
                return failed(fmt::format("the answer lists format {} twice", format));
            }
            section.payload_types.push_back(*pt);
        }
        return {};
    }

    Result<void> check_direction(AnsweredSection& section) {
        std::optional<std::string_view> direction;
        for (const SdpAttribute& attribute : media_.attributes) {
            if (attribute.name == "sendrecv" || attribute.name == "sendonly" ||
                attribute.name == "recvonly" || attribute.name == "inactive") {
                if (direction) {
                    return failed("the answer gives the section more than one direction");
                }
                direction = attribute.name;
            }
        }
        if (!direction) {
            for (const SdpAttribute& attribute : session_.attributes) {
                if (attribute.name == "sendrecv" || attribute.name == "sendonly" ||
                    attribute.name == "recvonly" || attribute.name == "inactive") {
                    direction = attribute.name;
                }
            }
        }
        const std::string_view answered = direction.value_or("sendrecv");
        if (answered != "recvonly" && answered != "inactive") {
            return failed(fmt::format(
                "the answer's direction is {}; a send-only offer is answered recvonly", answered));
        }
        section.accepted = answered == "recvonly";
        return {};
    }

    Result<void> read_maps(AnsweredSection& section) {
        std::vector<uint8_t> mapped;
        for (const std::string_view value : media_.values("rtpmap")) {
            const auto parts = format_and_rest(value);
            const auto pt = parts ? number<uint8_t>(parts->first) : std::nullopt;
            if (!pt) {
                return failed(fmt::format("the rtpmap \"{}\" isn't \"<format> <codec>/<rate>\"",
                                          value.substr(0, 80)));
            }
            if (std::ranges::find(section.payload_types, *pt) == section.payload_types.end()) {
                return failed(fmt::format("the answer maps format {}, which it doesn't list", *pt));
            }
            if (std::ranges::find(mapped, *pt) != mapped.end()) {
                return failed(fmt::format("the answer maps format {} twice", *pt));
            }
            mapped.push_back(*pt);
            const std::string codec = lower(parts->second);
            const std::string_view expected = *pt == h264_payload_type       ? "H264/90000"
                                              : *pt == h264_rtx_payload_type ? "rtx/90000"
                                                                             : "opus/48000/2";
            if (codec != lower(expected)) {
                return failed(fmt::format("the answer's format {} is {}, the offer's {}", *pt,
                                          parts->second, expected));
            }
        }
        for (const uint8_t pt : section.payload_types) {
            if (std::ranges::find(mapped, pt) == mapped.end()) {
                return failed(fmt::format("the answer doesn't map format {} (no rtpmap)", pt));
            }
        }
        std::optional<std::string_view> h264_parameters;
        std::optional<std::string_view> rtx_parameters;
        for (const std::string_view value : media_.values("fmtp")) {
            const auto parts = format_and_rest(value);
            const auto pt = parts ? number<uint8_t>(parts->first) : std::nullopt;
            if (!pt) {
                return failed(fmt::format("the fmtp \"{}\" isn't \"<format> <parameters>\"",
                                          value.substr(0, 80)));
            }
            if (std::ranges::find(section.payload_types, *pt) == section.payload_types.end()) {
                return failed(
                    fmt::format("the answer has parameters for format {}, which it "
                                "doesn't list",
                                *pt));
            }
            (*pt == h264_rtx_payload_type ? rtx_parameters : h264_parameters) = parts->second;
        }
        const bool has_h264 = std::ranges::find(section.payload_types, h264_payload_type) !=
                              section.payload_types.end();
        const bool has_rtx = std::ranges::find(section.payload_types, h264_rtx_payload_type) !=
                             section.payload_types.end();
        if (offered_.kind == MediaKind::audio) {
            if (!section.payload_types.empty()) {
                section.codec_payload_type = opus_payload_type;
            }
            return {};
        }
        if (has_h264) {
            TRY(check_h264(h264_parameters.value_or("")));
            section.codec_payload_type = h264_payload_type;
        }
        if (has_rtx) {
            const auto apt = fmtp_parameter(rtx_parameters.value_or(""), "apt");
            if (!apt || number<uint8_t>(*apt) != h264_payload_type) {
                return failed(
                    fmt::format("the answer's retransmission format {} doesn't name "
                                "H.264's format {} (apt)",
                                h264_rtx_payload_type, h264_payload_type));
            }
            if (!has_h264) {
                return failed("the answer accepts retransmission without H.264");
            }
            section.rtx_payload_type = h264_rtx_payload_type;
        }
        return {};
    }

    Result<void> check_h264(std::string_view parameters) {
        const auto mode = fmtp_parameter(parameters, "packetization-mode");
        if (mode.value_or("0") != "1") {
            return failed(fmt::format("the answer's H.264 packetization-mode is {}, the offer's 1",
                                      mode.value_or("0 (absent)")));
        }
        const std::string offered = h264_profile_level_id(h264_level_);
        const auto profile = fmtp_parameter(parameters, "profile-level-id");
        const std::string answered = lower(profile.value_or("42000a"));
        if (answered.size() != 6 || !std::ranges::all_of(answered, [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
            })) {
            return failed(
                fmt::format("the answer's H.264 profile-level-id \"{}\" isn't 6 hex "
                            "digits",
                            profile->substr(0, 20)));
        }
        // The Main profile; a level of the answer's own is fine (level-asymmetry-allowed).
        if (answered.substr(0, 2) != offered.substr(0, 2)) {
            return failed(
                fmt::format("the answer's H.264 profile-level-id is {}, not the Main "
                            "profile the offer has ({})",
                            profile.value_or("absent (Baseline)"), offered));
        }
        return {};
    }

    Result<void> read_feedback(AnsweredSection& section) {
        for (const std::string_view value : media_.values("rtcp-fb")) {
            const auto parts = format_and_rest(value);
            const auto pt = parts && parts->first != "*" ? number<uint8_t>(parts->first)
                                                         : std::optional<uint8_t>();
            if (!parts || (parts->first != "*" && !pt)) {
                return failed(fmt::format("the rtcp-fb \"{}\" isn't \"<format> <feedback>\"",
                                          value.substr(0, 80)));
            }
            if (pt &&
                std::ranges::find(section.payload_types, *pt) == section.payload_types.end()) {
                return failed(
                    fmt::format("the answer has feedback for format {}, which it "
                                "doesn't list",
                                *pt));
            }
            if (!section.codec_payload_type || (pt && *pt != *section.codec_payload_type)) {
                continue;
            }
            const std::string kind = lower(parts->second);
            if (std::ranges::find(offered_feedback, kind) != offered_feedback.end() &&
                std::ranges::find(section.feedback, kind) == section.feedback.end()) {
                section.feedback.push_back(kind);
            }
        }
        return {};
    }

    Result<void> read_extensions(AnsweredSection& section) {
        for (const std::string_view value : media_.values("extmap")) {
            const auto parts = format_and_rest(value);
            std::string_view id_text = parts ? parts->first : std::string_view();
            if (const size_t slash = id_text.find('/'); slash != std::string_view::npos) {
                const std::string_view direction = id_text.substr(slash + 1);
                if (direction != "recvonly" && direction != "inactive" && direction != "sendonly" &&
                    direction != "sendrecv") {
                    id_text = {};
                } else {
                    id_text = id_text.substr(0, slash);
                }
            }
            const auto id = number<uint8_t>(id_text);
            if (!id || *id < 1 || *id > 14) {
                return failed(
                    fmt::format("the extmap \"{}\" isn't \"<1-14> <uri>\"", value.substr(0, 80)));
            }
            const std::string_view uri = parts->second.substr(0, parts->second.find(' '));
            const auto offered = std::ranges::find(offered_extensions, uri, &OfferedExtension::uri);
            if (offered == offered_extensions.end()) {
                return failed(
                    fmt::format("the answer has the header extension {}, which the "
                                "offer doesn't",
                                uri));
            }
            if (offered->id != *id) {
                return failed(
                    fmt::format("the answer gives the header extension {} id {}, the "
                                "offer {}",
                                uri, *id, offered->id));
            }
            if (std::ranges::find(section.extensions, *id, &HeaderExtension::id) !=
                section.extensions.end()) {
                return failed(fmt::format("the answer gives header extension id {} twice", *id));
            }
            section.extensions.push_back({*id, std::string(uri)});
        }
        return {};
    }

    const SdpMedia& media_;
    const SessionDescription& session_;
    const OfferedSection& offered_;
    uint8_t h264_level_;
    std::string label_;
};

struct Transport {
    std::string ufrag;
    std::string pwd;
    std::vector<DtlsFingerprint> fingerprints;
    DtlsRole role = DtlsRole::client;
};

Result<Transport> read_transport(const SdpMedia& media, const SessionDescription& session,
                                 const SectionCheck& check) {
    Transport transport;
    const auto ufrags = transport_values(media, session, "ice-ufrag");
    const auto pwds = transport_values(media, session, "ice-pwd");
    if (ufrags.size() != 1 || !ice_text(ufrags.front(), 4)) {
        return std::unexpected(
            check.error("the answer needs one ICE ufrag of 4 to 256 ICE "
                        "characters"));
    }
    if (pwds.size() != 1 || !ice_text(pwds.front(), 22)) {
        return std::unexpected(
            check.error("the answer needs one ICE password of 22 to 256 ICE "
                        "characters"));
    }
    transport.ufrag = std::string(ufrags.front());
    transport.pwd = std::string(pwds.front());
    const auto fingerprints = transport_values(media, session, "fingerprint");
    if (fingerprints.empty()) {
        return std::unexpected(check.error("the answer has no DTLS fingerprint"));
    }
    for (const std::string_view value : fingerprints) {
        auto fingerprint = read_fingerprint(value);
        if (!fingerprint) {
            return std::unexpected(check.error(fingerprint.error().message));
        }
        transport.fingerprints.push_back(std::move(*fingerprint));
    }
    const auto setups = transport_values(media, session, "setup");
    if (setups.size() != 1 || (setups.front() != "active" && setups.front() != "passive")) {
        return std::unexpected(check.error(fmt::format(
            "the answer's DTLS role (setup) must be active or passive, not {}",
            setups.empty() ? std::string("absent") : std::string(setups.front().substr(0, 20)))));
    }
    transport.role = setups.front() == "active" ? DtlsRole::server : DtlsRole::client;
    return transport;
}

}  // namespace

bool AnsweredSection::has_feedback(std::string_view kind) const {
    return std::ranges::find(feedback, kind) != feedback.end();
}

Result<AcceptedAnswer> accept_answer(const SessionDescription& answer, const OfferSettings& offer) {
    if (answer.media.size() != offer.sections.size()) {
        return fail(fmt::format("the offer has {} media sections, the answer {}",
                                offer.sections.size(), answer.media.size()));
    }
    AcceptedAnswer accepted;
    accepted.ice_lite = answer.find("ice-lite") != nullptr;
    std::optional<Transport> shared;
    for (size_t i = 0; i < offer.sections.size(); ++i) {
        const SdpMedia& media = answer.media[i];
        SectionCheck check(media, answer, offer.sections[i], i, offer.h264_level);
        AnsweredSection section = TRY(check.run());
        if (section.accepted) {
            Transport transport = TRY(read_transport(media, answer, check));
            if (!shared) {
                shared = std::move(transport);
            } else if (transport.ufrag != shared->ufrag || transport.pwd != shared->pwd) {
                return std::unexpected(
                    check.error("the answer's ICE credentials differ between bundled sections"));
            } else if (transport.fingerprints != shared->fingerprints) {
                return std::unexpected(
                    check.error("the answer's DTLS fingerprints differ between bundled sections"));
            } else if (transport.role != shared->role) {
                return std::unexpected(
                    check.error("the answer's DTLS roles differ between bundled sections"));
            }
            for (const std::string_view value : media.values("candidate")) {
                auto candidate = read_remote_candidate(value);
                if (!candidate) {
                    return std::unexpected(check.error(candidate.error().message));
                }
                if (*candidate &&
                    std::ranges::find(accepted.candidates, (*candidate)->address,
                                      &RemoteCandidate::address) == accepted.candidates.end()) {
                    accepted.candidates.push_back(std::move(**candidate));
                }
            }
            if (std::ranges::find(section.extensions, transport_wide_cc_extension_id,
                                  &HeaderExtension::id) != section.extensions.end()) {
                accepted.transport_wide_cc = true;
            }
        }
        accepted.sections.push_back(std::move(section));
    }
    if (!shared) {
        return fail("the answer rejects every section");
    }
    for (const std::string_view value : answer.values("candidate")) {
        auto candidate = read_remote_candidate(value);
        if (!candidate) {
            return std::unexpected(candidate.error());
        }
        if (*candidate &&
            std::ranges::find(accepted.candidates, (*candidate)->address,
                              &RemoteCandidate::address) == accepted.candidates.end()) {
            accepted.candidates.push_back(std::move(**candidate));
        }
    }
    // One transport carries every accepted section: they must all be in one bundle group.
    std::vector<std::string_view> bundle;
    for (const std::string_view group : answer.values("group")) {
        const auto parts = split(group, ' ');
        if (parts.front() != "BUNDLE") {
            continue;
        }
        if (!bundle.empty()) {
            return fail("the answer has more than one bundle group");
        }
        for (size_t i = 1; i < parts.size(); ++i) {
            const auto offered = std::ranges::find(offer.sections, parts[i], &OfferedSection::mid);
            if (parts[i].empty() || offered == offer.sections.end()) {
                return fail(
                    fmt::format("the answer's bundle group names \"{}\", which isn't a "
                                "section of the offer",
                                parts[i].substr(0, 40)));
            }
            bundle.push_back(parts[i]);
        }
    }
    const auto accepted_count =
        std::ranges::count(accepted.sections, true, &AnsweredSection::accepted);
    if (accepted_count > 1 && bundle.empty()) {
        return fail("the answer doesn't bundle its sections (no group:BUNDLE)");
    }
    for (const AnsweredSection& section : accepted.sections) {
        if (section.accepted && !bundle.empty() &&
            std::ranges::find(bundle, section.mid) == bundle.end()) {
            return fail(
                fmt::format("the answer doesn't bundle section {} with the others", section.mid));
        }
    }
    accepted.ice_ufrag = std::move(shared->ufrag);
    accepted.ice_pwd = std::move(shared->pwd);
    accepted.fingerprints = std::move(shared->fingerprints);
    accepted.role = shared->role;
    if (accepted.candidates.empty()) {
        return fail("the answer has no UDP candidate at an IP address");
    }
    return accepted;
}

}  // namespace tandra::webrtc

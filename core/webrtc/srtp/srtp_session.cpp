#include "webrtc/srtp/srtp_session.h"

#include <fmt/format.h>
#include <srtp2/srtp.h>

#include <climits>
#include <mutex>
#include <string>

namespace tandra::webrtc {

static_assert(srtp_max_overhead >= SRTP_MAX_TRAILER_LEN + 4);

namespace {

// libsrtp keeps process-wide tables; srtp_init runs once and is never undone, as sessions may
// live until the process ends.
Result<void> init_once() {
    static std::once_flag once;
    static srtp_err_status_t status = srtp_err_status_ok;
    std::call_once(once, [] { status = srtp_init(); });
    if (status != srtp_err_status_ok) {
        return fail(fmt::format("couldn't start SRTP (libsrtp error {})", static_cast<int>(status)));
    }
    return {};
}

std::string status_text(srtp_err_status_t status) {
    switch (status) {
        case srtp_err_status_auth_fail:
            return "the packet failed its authentication check";
        case srtp_err_status_replay_fail:
            return "the packet was a replay";
        case srtp_err_status_replay_old:
            return "the packet was too old (a replay?)";
        case srtp_err_status_bad_param:
        case srtp_err_status_parse_err:
            return "the packet is malformed";
        case srtp_err_status_no_ctx:
            return "no SRTP stream for the packet's SSRC";
        case srtp_err_status_key_expired:
            return "the SRTP key has been used up";
        default:
            return fmt::format("libsrtp error {}", static_cast<int>(status));
    }
}

}  // namespace

struct SrtpSession::Context {
    srtp_t session = nullptr;

    ~Context() {
        if (session != nullptr) {
            srtp_dealloc(session);
        }
    }
};

SrtpSession::SrtpSession(std::unique_ptr<Context> context, SrtpDirection direction)
    : context_(std::move(context)), direction_(direction) {}
SrtpSession::SrtpSession(SrtpSession&&) noexcept = default;
SrtpSession& SrtpSession::operator=(SrtpSession&&) noexcept = default;
SrtpSession::~SrtpSession() = default;

Result<SrtpSession> SrtpSession::create(SrtpProfile profile, const SrtpMasterKey& key,
                                        SrtpDirection direction) {
    TRY(init_once());
    if (key.key.size() != srtp_key_size(profile) || key.salt.size() != srtp_salt_size(profile)) {
        return fail(fmt::format("an SRTP master key for {} must have a {}-byte key and a {}-byte salt",
                                srtp_profile_name(profile), srtp_key_size(profile),
                                srtp_salt_size(profile)));
    }
    srtp_policy_t policy{};
    if (profile == SrtpProfile::aead_aes_128_gcm) {
        srtp_crypto_policy_set_aes_gcm_128_16_auth(&policy.rtp);
        srtp_crypto_policy_set_aes_gcm_128_16_auth(&policy.rtcp);
    } else {
        srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&policy.rtp);
        srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&policy.rtcp);
    }
    policy.ssrc.type = direction == SrtpDirection::outbound ? ssrc_any_outbound : ssrc_any_inbound;
    // libsrtp reads the master key and salt as one run of bytes.
    std::vector<uint8_t> master(key.key);
    master.insert(master.end(), key.salt.begin(), key.salt.end());
    policy.key = master.data();
    policy.window_size = 1024;
    // Resending a packet unchanged (a NACK answered with the packet itself) is not a replay.
    policy.allow_repeat_tx = direction == SrtpDirection::outbound ? 1 : 0;
    policy.next = nullptr;

    auto context = std::make_unique<Context>();
    const srtp_err_status_t status = srtp_create(&context->session, &policy);
    std::fill(master.begin(), master.end(), uint8_t{0});
    if (status != srtp_err_status_ok) {
        context->session = nullptr;
        return fail(fmt::format("couldn't make an SRTP session: {}", status_text(status)));
    }
    return SrtpSession(std::move(context), direction);
}

namespace {

using Transform = srtp_err_status_t (*)(srtp_t, void*, int*);

Result<void> apply(srtp_t session, std::vector<uint8_t>& packet, Transform transform,
                   size_t minimum, bool grows, const char* what) {
    if (packet.size() < minimum) {
        return fail(fmt::format("couldn't {}: the packet is too short", what));
    }
    if (packet.size() > static_cast<size_t>(INT_MAX) - srtp_max_overhead) {
        return fail(fmt::format("couldn't {}: the packet is too long", what));
    }
    const size_t size = packet.size();
    if (grows) {
        packet.resize(size + srtp_max_overhead);
    }
    int length = static_cast<int>(size);
    const srtp_err_status_t status = transform(session, packet.data(), &length);
    if (status != srtp_err_status_ok || length < 0 ||
        static_cast<size_t>(length) > packet.size()) {
        packet.resize(size);
        return fail(fmt::format("couldn't {}: {}", what,
                                status_text(status == srtp_err_status_ok ? srtp_err_status_fail
                                                                         : status)));
    }
    packet.resize(static_cast<size_t>(length));
    return {};
}

}  // namespace

Result<void> SrtpSession::protect_rtp(std::vector<uint8_t>& packet) {
    if (direction_ != SrtpDirection::outbound) {
        return fail("couldn't protect an RTP packet: the SRTP session is for received packets");
    }
    return apply(context_->session, packet, srtp_protect, 12, true, "protect an RTP packet");
}

Result<void> SrtpSession::protect_rtcp(std::vector<uint8_t>& packet) {
    if (direction_ != SrtpDirection::outbound) {
        return fail("couldn't protect an RTCP packet: the SRTP session is for received packets");
    }
    return apply(context_->session, packet, srtp_protect_rtcp, 8, true, "protect an RTCP packet");
}

Result<void> SrtpSession::unprotect_rtp(std::vector<uint8_t>& packet) {
    if (direction_ != SrtpDirection::inbound) {
        return fail("couldn't read an SRTP packet: the SRTP session is for sent packets");
    }
    // libsrtp decrypts in place; a refused packet must come back as it was.
    std::vector<uint8_t> copy = packet;
    auto result = apply(context_->session, copy, srtp_unprotect, 12, false, "read an SRTP packet");
    if (result) {
        packet = std::move(copy);
    }
    return result;
}

Result<void> SrtpSession::unprotect_rtcp(std::vector<uint8_t>& packet) {
    if (direction_ != SrtpDirection::inbound) {
        return fail("couldn't read an SRTCP packet: the SRTP session is for sent packets");
    }
    std::vector<uint8_t> copy = packet;
    auto result =
        apply(context_->session, copy, srtp_unprotect_rtcp, 8, false, "read an SRTCP packet");
    if (result) {
        packet = std::move(copy);
    }
    return result;
}

Result<SrtpPair> make_srtp_pair(const SrtpKeyingMaterial& material, bool local_is_dtls_client) {
    auto outbound = TRY(SrtpSession::create(material.profile, material.local(local_is_dtls_client),
                                            SrtpDirection::outbound));
    auto inbound = TRY(SrtpSession::create(material.profile, material.remote(local_is_dtls_client),
                                           SrtpDirection::inbound));
    return SrtpPair{std::move(outbound), std::move(inbound)};
}

}  // namespace tandra::webrtc

#include <gtest/gtest.h>

#include "webrtc/stun/attributes.h"
#include "webrtc/stun/connectivity_check.h"
#include "webrtc/stun/integrity.h"
#include "webrtc/stun/message.h"

namespace tandra::webrtc {
namespace connectivity_check_test {
namespace {

const IceCredentials ours{"locl", "local-password-22chars", "remo", "remote-password-22char"};
// The same pair as the peer sees it.
const IceCredentials theirs{"remo", "remote-password-22char", "locl", "local-password-22chars"};

TEST(ConnectivityCheck, HostPriorityFollowsTheFormula) {
    EXPECT_EQ(candidate_priority(host_type_preference, 65535, 1), 2130706431u);
    EXPECT_EQ(candidate_priority(peer_reflexive_type_preference, 65535, 1), 1862270975u);
}

TEST(ConnectivityCheck, RequestCarriesTheControllingAttributesAndThePeerAcceptsIt) {
    const OutgoingCheck check{{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1}, 1862270975u, 0xABCDEFull, true};
    const auto bytes = write_connectivity_check(check, ours);
    const auto message = read_stun_message(bytes);
    ASSERT_TRUE(message.has_value()) << message.error().message;
    const auto* username = message->find(stun_attribute::username);
    EXPECT_EQ(std::string(username->value.begin(), username->value.end()), "remo:locl");
    EXPECT_TRUE(check_fingerprint(bytes, *message));
    EXPECT_TRUE(check_message_integrity(bytes, *message, short_term_key(ours.remote_password)));

    const auto incoming = read_connectivity_check(bytes, *message, theirs);
    ASSERT_TRUE(incoming.has_value()) << incoming.error().message;
    EXPECT_EQ(incoming->transaction_id, check.transaction_id);
    EXPECT_EQ(incoming->priority, check.priority);
    EXPECT_TRUE(incoming->nominated);
    EXPECT_TRUE(incoming->peer_controlling);
    EXPECT_EQ(incoming->peer_tie_breaker, 0xABCDEFull);
}

TEST(ConnectivityCheck, ChecksForOthersOrBadlySignedAreRefused) {
    const OutgoingCheck check{{1}, 100, 1, false};
    const auto bytes = write_connectivity_check(check, ours);
    const auto message = read_stun_message(bytes);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(read_connectivity_check(bytes, *message, ours).error().message,
              "connectivity check is for another username");
    IceCredentials wrong_password = theirs;
    wrong_password.local_password = "something-else";
    EXPECT_EQ(read_connectivity_check(bytes, *message, wrong_password).error().message,
              "STUN MESSAGE-INTEGRITY does not match");
    auto damaged = bytes;
    damaged.back() ^= 1;
    const auto damaged_message = read_stun_message(damaged);
    ASSERT_TRUE(damaged_message.has_value());
    EXPECT_EQ(read_connectivity_check(damaged, *damaged_message, theirs).error().message,
              "STUN FINGERPRINT does not match");
}

TEST(ConnectivityCheck, AnswersCarryTheSourceAndAreSignedWithTheLocalPassword) {
    const TransactionId id = {5, 4, 3, 2, 1, 0, 5, 4, 3, 2, 1, 0};
    const auto source = SocketAddress::ipv4({127, 0, 0, 1}, 40000);
    const auto success = write_check_success(id, source, ours);
    const auto message = read_stun_message(success);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->message_class, StunClass::success);
    EXPECT_TRUE(check_message_integrity(success, *message, short_term_key(ours.local_password)));
    EXPECT_EQ(read_xor_mapped_address(message->find(stun_attribute::xor_mapped_address)->value, id),
              source);

    const auto error = write_check_error(id, 487, "Role Conflict", ours);
    const auto error_message = read_stun_message(error);
    ASSERT_TRUE(error_message.has_value());
    EXPECT_EQ(error_message->message_class, StunClass::error);
    EXPECT_EQ(read_error_code(error_message->find(stun_attribute::error_code)->value),
              (StunErrorCode{487, "Role Conflict"}));
}

}  // namespace
}  // namespace connectivity_check_test
}  // namespace tandra::webrtc

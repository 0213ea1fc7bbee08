#include <gtest/gtest.h>

#include <vector>

#include "webrtc/stun/binding_transaction.h"
#include "webrtc/stun/connectivity_check.h"
#include "webrtc/stun/integrity.h"
#include "webrtc/stun/message_writer.h"

namespace tandra::webrtc {
namespace binding_transaction_test {
namespace {

using std::chrono::milliseconds;

const IceCredentials ours{"locl", "local-password-22chars", "remo", "remote-password-22char"};
const IceCredentials theirs{"remo", "remote-password-22char", "locl", "local-password-22chars"};
const TransactionId id = {1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144};
const Instant t0 = Instant{} + std::chrono::hours(1);

BindingTransaction transaction() {
    return BindingTransaction(id, write_connectivity_check({id, 100, 7, false}, ours), t0);
}

TEST(BindingTransaction, RetransmitsAtDoublingIntervalsThenTimesOut) {
    auto t = transaction();
    // Sends at 0, 500, 1500, 3500, 7500, 15500 and 31500 ms; gives up 16 RTOs (8 s) later.
    const std::vector<int> sends = {0, 500, 1500, 3500, 7500, 15500, 31500};
    for (size_t i = 0; i < sends.size(); ++i) {
        const Instant at = t0 + milliseconds(sends[i]);
        if (i > 0) {
            EXPECT_FALSE(t.poll(at - milliseconds(1)).has_value()) << i;
        }
        EXPECT_EQ(t.next_time(), i == 0 ? t0 : at);
        EXPECT_TRUE(t.poll(at).has_value()) << i;
        EXPECT_FALSE(t.poll(at).has_value()) << i;
    }
    EXPECT_EQ(t.sends(), 7u);
    EXPECT_EQ(t.next_time(), t0 + milliseconds(39500));
    EXPECT_FALSE(t.poll(t0 + milliseconds(39499)).has_value());
    EXPECT_EQ(t.state(), TransactionState::waiting);
    EXPECT_FALSE(t.poll(t0 + milliseconds(39500)).has_value());
    EXPECT_EQ(t.state(), TransactionState::timed_out);
    EXPECT_EQ(t.next_time(), std::nullopt);
}

TEST(BindingTransaction, CallerTimesMaySlip) {
    auto t = transaction();
    ASSERT_TRUE(t.poll(t0));
    // Polled late: the next wait counts from the actual send.
    ASSERT_TRUE(t.poll(t0 + milliseconds(800)));
    EXPECT_EQ(t.next_time(), t0 + milliseconds(1800));
}

TEST(BindingTransaction, SignedSuccessGivesTheMappedAddressAndRoundTrip) {
    auto t = transaction();
    ASSERT_TRUE(t.poll(t0));
    const auto mapped = SocketAddress::ipv4({198, 51, 100, 4}, 61000);
    // The peer answers with its own password, the one the request was signed with.
    const auto response = write_check_success(id, mapped, theirs);
    const auto message = read_stun_message(response);
    ASSERT_TRUE(message.has_value());
    const auto address = t.on_response(response, *message, short_term_key(ours.remote_password),
                                       t0 + milliseconds(40));
    ASSERT_TRUE(address.has_value()) << address.error().message;
    EXPECT_EQ(*address, mapped);
    EXPECT_EQ(t.state(), TransactionState::succeeded);
    EXPECT_EQ(t.round_trip(), milliseconds(40));
    EXPECT_FALSE(t.poll(t0 + milliseconds(600)).has_value());
}

TEST(BindingTransaction, ForgedOrForeignResponsesLeaveItWaiting) {
    auto t = transaction();
    ASSERT_TRUE(t.poll(t0));
    const auto mapped = SocketAddress::ipv4({198, 51, 100, 4}, 61000);
    const auto forged = write_check_success(id, mapped, ours);  // signed with the wrong password
    const auto forged_message = read_stun_message(forged);
    ASSERT_TRUE(forged_message.has_value());
    EXPECT_EQ(t.on_response(forged, *forged_message, short_term_key(ours.remote_password), t0)
                  .error()
                  .message,
              "STUN MESSAGE-INTEGRITY does not match");
    TransactionId other = id;
    other[0] ^= 1;
    const auto foreign = write_check_success(other, mapped, theirs);
    const auto foreign_message = read_stun_message(foreign);
    EXPECT_EQ(t.on_response(foreign, *foreign_message, short_term_key(ours.remote_password), t0)
                  .error()
                  .message,
              "STUN response is for another transaction");
    const auto unsigned_response =
        StunWriter(stun_binding, StunClass::success, id).xor_mapped_address(mapped).take();
    const auto unsigned_message = read_stun_message(unsigned_response);
    EXPECT_FALSE(t.on_response(unsigned_response, *unsigned_message,
                               short_term_key(ours.remote_password), t0));
    EXPECT_EQ(t.state(), TransactionState::waiting);
}

TEST(BindingTransaction, ErrorResponseEndsItWithTheCode) {
    auto t = transaction();
    ASSERT_TRUE(t.poll(t0));
    const auto response = write_check_error(id, 487, "Role Conflict", theirs);
    const auto message = read_stun_message(response);
    ASSERT_TRUE(message.has_value());
    const auto result = t.on_response(response, *message, short_term_key(ours.remote_password), t0);
    EXPECT_EQ(result.error().message, "binding request refused: 487 Role Conflict");
    EXPECT_EQ(t.state(), TransactionState::failed);
    EXPECT_EQ(t.error(), (StunErrorCode{487, "Role Conflict"}));
}

}  // namespace
}  // namespace binding_transaction_test
}  // namespace tandra::webrtc

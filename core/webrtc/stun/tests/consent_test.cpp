#include <gtest/gtest.h>

#include "webrtc/stun/consent.h"

namespace tandra::webrtc {
namespace consent_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const Instant t0 = Instant{} + std::chrono::hours(2);

TransactionId check_id(uint8_t n) {
    return {n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, n};
}

TEST(ConsentFreshness, FirstCheckIsDueAfterOneIntervalAndTheSpreadSetsTheNext) {
    ConsentFreshness consent(t0);
    EXPECT_FALSE(consent.check_due(t0 + milliseconds(4999)));
    EXPECT_TRUE(consent.check_due(t0 + seconds(5)));
    EXPECT_EQ(consent.next_time(t0), t0 + seconds(5));
    consent.check_sent(check_id(1), t0 + seconds(5), 0.8);
    EXPECT_FALSE(consent.check_due(t0 + milliseconds(8999)));
    EXPECT_TRUE(consent.check_due(t0 + seconds(9)));
    // Next: the moment the check counts as missed, before the next check.
    EXPECT_EQ(consent.next_time(t0 + milliseconds(5500)), t0 + seconds(6));
    EXPECT_EQ(consent.next_time(t0 + seconds(6)), t0 + seconds(9));
    consent.check_sent(check_id(2), t0 + seconds(9), 5.0);  // clamped to 1.2
    EXPECT_FALSE(consent.check_due(t0 + milliseconds(14999)));
    EXPECT_TRUE(consent.check_due(t0 + seconds(15)));
}

TEST(ConsentFreshness, AnswersRenewFromTheirCheckAndSilenceExpiresAfterThirtySeconds) {
    ConsentFreshness consent(t0);
    Instant now = t0;
    uint8_t n = 0;
    // Answered checks keep consent fresh for as long as they come.
    for (int i = 0; i < 20; ++i) {
        now += seconds(5);
        consent.check_sent(check_id(++n), now, 1.0);
        EXPECT_TRUE(consent.on_success(check_id(n), now + milliseconds(30)));
        EXPECT_EQ(consent.state(now + milliseconds(30)), ConsentState::fresh);
    }
    EXPECT_EQ(consent.last_renewed(), now);
    const Instant renewed = now;
    // Then nothing answers: disconnected after two missed checks, expired 30 s after the last
    // answered check was sent.
    now += seconds(5);
    consent.check_sent(check_id(++n), now, 1.0);
    EXPECT_EQ(consent.state(now + seconds(1)), ConsentState::fresh);
    now += seconds(5);
    consent.check_sent(check_id(++n), now, 1.0);
    EXPECT_EQ(consent.state(now + milliseconds(999)), ConsentState::fresh);
    EXPECT_EQ(consent.next_time(now), now + seconds(1));
    EXPECT_EQ(consent.state(now + seconds(1)), ConsentState::disconnected);
    EXPECT_TRUE(consent.can_send(now + seconds(1)));
    EXPECT_EQ(consent.state(renewed + seconds(30) - milliseconds(1)), ConsentState::disconnected);
    EXPECT_EQ(consent.state(renewed + seconds(30)), ConsentState::expired);
    EXPECT_FALSE(consent.can_send(renewed + seconds(30)));
    EXPECT_FALSE(consent.check_due(renewed + seconds(30)));
    EXPECT_EQ(consent.next_time(renewed + seconds(30)), Instant::max());
    EXPECT_EQ(consent.next_time(renewed + seconds(29)), renewed + seconds(29));  // a check is due
    // A late answer no longer helps.
    EXPECT_FALSE(consent.on_success(check_id(n), renewed + seconds(31)));
}

TEST(ConsentFreshness, AnAnswerToAnOlderCheckStillCountsAndEndsDisconnected) {
    ConsentFreshness consent(t0);
    consent.check_sent(check_id(1), t0 + seconds(5), 1.0);
    consent.check_sent(check_id(2), t0 + seconds(10), 1.0);
    EXPECT_EQ(consent.state(t0 + seconds(11)), ConsentState::disconnected);
    EXPECT_TRUE(consent.on_success(check_id(1), t0 + seconds(11)));
    EXPECT_EQ(consent.last_renewed(), t0 + seconds(5));
    EXPECT_EQ(consent.state(t0 + seconds(11)), ConsentState::fresh);
    EXPECT_FALSE(consent.on_success(check_id(9), t0 + seconds(11)));  // never sent
}

TEST(ConsentFreshness, ForbiddenRevokesAtOnce) {
    ConsentFreshness consent(t0);
    EXPECT_FALSE(consent.on_forbidden(check_id(1)));
    consent.check_sent(check_id(1), t0 + seconds(5), 1.0);
    EXPECT_TRUE(consent.on_forbidden(check_id(1)));
    EXPECT_EQ(consent.state(t0 + seconds(5)), ConsentState::revoked);
    EXPECT_FALSE(consent.can_send(t0 + seconds(5)));
    EXPECT_FALSE(consent.on_success(check_id(1), t0 + seconds(5)));
}

TEST(ConsentFreshness, RemembersABoundedNumberOfChecks) {
    ConsentFreshness consent(t0, ConsentTimes{seconds(1), seconds(30), seconds(1), 100});
    for (uint8_t n = 1; n <= 40; ++n) {
        consent.check_sent(check_id(n), t0 + milliseconds(100 * n), 1.0);
    }
    EXPECT_FALSE(consent.is_check(check_id(1)));
    EXPECT_TRUE(consent.is_check(check_id(40)));
}

}  // namespace
}  // namespace consent_test
}  // namespace tandra::webrtc

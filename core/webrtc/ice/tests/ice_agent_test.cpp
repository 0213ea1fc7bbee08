#include <gtest/gtest.h>

#include <vector>

#include "webrtc/ice/candidate_pair.h"
#include "webrtc/ice/ice_agent.h"
#include "webrtc/stun/attributes.h"
#include "webrtc/stun/connectivity_check.h"
#include "webrtc/stun/integrity.h"
#include "webrtc/stun/message.h"
#include "webrtc/stun/message_writer.h"

namespace tandra::webrtc {
namespace ice_agent_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const Instant t0 = Instant{} + std::chrono::hours(4);
const IceCredentials ours{"locl", "local-password-22chars", "remo", "remote-password-22char"};
const IceCredentials theirs{"remo", "remote-password-22char", "locl", "local-password-22chars"};
const SocketAddress local = SocketAddress::ipv4({192, 168, 1, 20}, 50000);
const SocketAddress server = SocketAddress::ipv4({203, 0, 113, 7}, 3478);
const SocketAddress server_b = SocketAddress::ipv4({203, 0, 113, 8}, 3478);

HostCandidate host() {
    auto candidate = host_candidate(local);
    EXPECT_TRUE(candidate.has_value());
    return *candidate;
}

RemoteCandidate remote(const SocketAddress& address, uint32_t priority = 2130706431) {
    return RemoteCandidate{"1", priority, address, "host"};
}

IceConfig config(std::vector<RemoteCandidate> candidates) {
    uint64_t counter = 0x1000;
    return IceConfig{.credentials = ours,
                     .local_candidates = {host()},
                     .remote_candidates = std::move(candidates),
                     .times = {},
                     .random = [counter]() mutable { return counter += 0x10001; }};
}

struct SeenCheck {
    StunMessage message;
    IncomingCheck check;
    std::vector<uint8_t> bytes;
    SocketAddress destination;
};

// An ICE-lite server: it checks what it gets with its own credentials and answers, or not.
class ScriptedPeer {
  public:
    bool answers = true;
    std::optional<uint16_t> error_code;  // answer with this error instead
    std::vector<SeenCheck> seen;

    // Takes everything the agent sends; answers each check that passes.
    void serve(IceAgent& agent, Instant now) {
        while (auto out = agent.poll_transmit()) {
            EXPECT_EQ(out->source, local);
            auto message = read_stun_message(out->bytes);
            ASSERT_TRUE(message.has_value());
            if (message->message_class != StunClass::request) {
                continue;
            }
            auto check = read_connectivity_check(out->bytes, *message, theirs);
            ASSERT_TRUE(check.has_value()) << check.error().message;
            seen.push_back({*message, *check, out->bytes, out->destination});
            if (!answers) {
                continue;
            }
            std::vector<uint8_t> answer =
                error_code ? write_check_error(message->transaction_id, *error_code, "Forbidden", theirs)
                           : write_check_success(message->transaction_id, out->source, theirs);
            EXPECT_TRUE(agent.receive(answer, out->destination, local, now));
        }
    }
};

std::vector<IceState> state_changes(IceAgent& agent) {
    std::vector<IceState> changes;
    while (auto change = agent.poll_state_change()) {
        changes.push_back(*change);
    }
    return changes;
}

// Runs the agent's timers from `now` to `until`, the peer serving at each step.
void run(IceAgent& agent, ScriptedPeer& peer, Instant& now, Instant until) {
    peer.serve(agent, now);
    while (true) {
        const auto next = agent.next_timeout();
        if (!next || *next > until) {
            break;
        }
        now = std::max(now, *next);
        agent.handle_timeout(now);
        peer.serve(agent, now);
    }
    now = until;
    agent.handle_timeout(now);
    peer.serve(agent, now);
}

TEST(CandidatePair, PriorityFollowsTheFormulaAndPairsKeepToTheirFamily) {
    EXPECT_EQ(pair_priority(10, 20), (uint64_t{10} << 32) + 40);
    EXPECT_EQ(pair_priority(20, 10), (uint64_t{10} << 32) + 41);
    const auto v6 = RemoteCandidate{"2", 100, SocketAddress::ipv6({0x20, 0x01, 0x0d, 0xb8}, 9), "host"};
    const auto pairs = form_pairs({host()}, {remote(server, 5), v6, remote(server_b, 900),
                                             remote(server_b, 900)});
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].remote.address, server_b);
    EXPECT_EQ(pairs[1].remote.address, server);
    EXPECT_EQ(pairs[0].priority, pair_priority(host().priority, 900));
}

TEST(IceAgent, ChecksThenNominatesTheFirstPairThatAnswersAndIsConnected) {
    IceAgent agent(config({remote(server)}), t0);
    ScriptedPeer peer;
    EXPECT_EQ(agent.state(), IceState::checking);
    EXPECT_EQ(agent.next_timeout(), t0);
    agent.handle_timeout(t0);
    peer.serve(agent, t0 + milliseconds(20));

    ASSERT_EQ(peer.seen.size(), 2u);
    EXPECT_FALSE(peer.seen[0].check.nominated);
    EXPECT_TRUE(peer.seen[1].check.nominated);  // USE-CANDIDATE once the pair answered
    for (const SeenCheck& check : peer.seen) {
        EXPECT_EQ(check.destination, server);
        EXPECT_TRUE(check.check.peer_controlling);
        EXPECT_EQ(check.check.peer_tie_breaker, agent.tie_breaker());
        EXPECT_EQ(check.check.priority, candidate_priority(peer_reflexive_type_preference, 65535, 1));
        EXPECT_TRUE(check_fingerprint(check.bytes, check.message).has_value());
    }
    EXPECT_NE(peer.seen[0].message.transaction_id, peer.seen[1].message.transaction_id);
    EXPECT_EQ(agent.state(), IceState::connected);
    EXPECT_EQ(state_changes(agent), std::vector<IceState>{IceState::connected});
    ASSERT_TRUE(agent.selected_pair().has_value());
    EXPECT_EQ(agent.selected_pair()->remote.address, server);
    EXPECT_EQ(agent.selected_pair()->local.address, local);
    EXPECT_TRUE(agent.can_send(t0 + milliseconds(20)));
    // Next: the first consent check, 5 s after consent was granted.
    EXPECT_EQ(agent.next_timeout(), t0 + milliseconds(20) + seconds(5));
}

TEST(IceAgent, RepeatedAnswersToARetransmittedCheckChangeNothing) {
    IceAgent agent(config({remote(server)}), t0);
    agent.handle_timeout(t0);
    agent.handle_timeout(t0 + milliseconds(500));  // the check again: both are answered
    std::vector<std::vector<uint8_t>> answers;
    while (auto out = agent.poll_transmit()) {
        const auto message = read_stun_message(out->bytes);
        ASSERT_TRUE(message.has_value());
        answers.push_back(write_check_success(message->transaction_id, local, theirs));
    }
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(agent.receive(answers[0], server, local, t0 + milliseconds(510)));
    EXPECT_TRUE(agent.receive(answers[1], server, local, t0 + milliseconds(520)));
    EXPECT_EQ(agent.state(), IceState::checking);
    ScriptedPeer peer;
    peer.serve(agent, t0 + milliseconds(530));  // the nomination, answered
    ASSERT_EQ(peer.seen.size(), 1u);
    EXPECT_TRUE(peer.seen[0].check.nominated);
    EXPECT_EQ(agent.state(), IceState::connected);
    // The nomination's answer once more, late: still connected.
    const auto late = write_check_success(peer.seen[0].message.transaction_id, local, theirs);
    EXPECT_TRUE(agent.receive(late, server, local, t0 + milliseconds(600)));
    EXPECT_EQ(agent.state(), IceState::connected);
    EXPECT_EQ(state_changes(agent), std::vector<IceState>{IceState::connected});
}

TEST(IceAgent, OnceAPairIsSelectedTheOtherChecksStop) {
    IceAgent agent(config({remote(server, 2000), remote(server_b, 100)}), t0);
    agent.handle_timeout(t0);
    const auto first = agent.poll_transmit();
    ASSERT_TRUE(first.has_value());
    agent.handle_timeout(t0 + milliseconds(50));
    const auto second = agent.poll_transmit();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->destination, server_b);  // it never answers
    ScriptedPeer peer;
    const auto answer = write_check_success(read_stun_message(first->bytes)->transaction_id, local,
                                            theirs);
    EXPECT_TRUE(agent.receive(answer, server, local, t0 + milliseconds(60)));
    peer.serve(agent, t0 + milliseconds(60));
    ASSERT_EQ(agent.state(), IceState::connected);
    Instant now = t0 + milliseconds(60);
    peer.seen.clear();
    run(agent, peer, now, t0 + seconds(4));
    EXPECT_TRUE(peer.seen.empty());  // no retransmission of the check to server_b
    EXPECT_EQ(agent.next_timeout(), t0 + milliseconds(60) + seconds(5));
}

TEST(IceAgent, ChecksGoOutHighestPriorityFirstOnePerPacingInterval) {
    IceAgent agent(config({remote(server, 100), remote(server_b, 2000)}), t0);
    ScriptedPeer peer;
    peer.answers = false;
    agent.handle_timeout(t0);
    peer.serve(agent, t0);
    ASSERT_EQ(peer.seen.size(), 1u);
    EXPECT_EQ(peer.seen[0].destination, server_b);
    agent.handle_timeout(t0 + milliseconds(49));
    peer.serve(agent, t0 + milliseconds(49));
    EXPECT_EQ(peer.seen.size(), 1u);
    EXPECT_EQ(agent.next_timeout(), t0 + milliseconds(50));
    agent.handle_timeout(t0 + milliseconds(50));
    peer.serve(agent, t0 + milliseconds(50));
    ASSERT_EQ(peer.seen.size(), 2u);
    EXPECT_EQ(peer.seen[1].destination, server);
}

TEST(IceAgent, WithoutAnyAnswerItFailsWhenTheLastCheckTimesOut) {
    IceAgent agent(config({remote(server), remote(server_b, 100)}), t0);
    ScriptedPeer peer;
    peer.answers = false;
    Instant now = t0;
    run(agent, peer, now, t0 + seconds(39) + milliseconds(549));
    EXPECT_EQ(agent.state(), IceState::checking);
    // Each pair's check went out 7 times: at 0, 0.5, 1.5, 3.5, 7.5, 15.5 and 31.5 s after its
    // start; the second pair started 50 ms after the first.
    EXPECT_EQ(peer.seen.size(), 14u);
    run(agent, peer, now, t0 + seconds(39) + milliseconds(550));
    EXPECT_EQ(agent.state(), IceState::failed);
    EXPECT_EQ(agent.failure(), "no candidate pair answered the connectivity checks");
    EXPECT_EQ(state_changes(agent), std::vector<IceState>{IceState::failed});
    EXPECT_EQ(agent.next_timeout(), std::nullopt);
    EXPECT_FALSE(agent.can_send(now));
}

TEST(IceAgent, AnErrorAnswerFailsThePair) {
    IceAgent agent(config({remote(server)}), t0);
    ScriptedPeer peer;
    peer.error_code = 487;
    agent.handle_timeout(t0);
    peer.serve(agent, t0);
    EXPECT_EQ(agent.state(), IceState::failed);
}

TEST(IceAgent, ForgedAnswersAndAnswersFromElsewhereDoNotConnect) {
    IceAgent agent(config({remote(server)}), t0);
    agent.handle_timeout(t0);
    const auto out = agent.poll_transmit();
    ASSERT_TRUE(out.has_value());
    const auto message = read_stun_message(out->bytes);
    ASSERT_TRUE(message.has_value());
    // Signed with the wrong password: dropped, the check goes on.
    IceCredentials impostor = theirs;
    impostor.local_password = "not-the-right-password";
    EXPECT_FALSE(agent.receive(write_check_success(message->transaction_id, local, impostor), server,
                               local, t0));
    EXPECT_EQ(agent.state(), IceState::checking);
    // A correct answer from another address fails the pair (it was not symmetric).
    EXPECT_TRUE(agent.receive(write_check_success(message->transaction_id, local, theirs), server_b,
                              local, t0));
    EXPECT_EQ(agent.state(), IceState::failed);
    // Non-STUN and malformed datagrams are not the agent's.
    EXPECT_FALSE(agent.receive(std::vector<uint8_t>{0x80, 0x60, 0, 1}, server, local, t0));
}

TEST(IceAgent, ConsentChecksKeepItConnectedAndSilenceDisconnectsThenFailsIt) {
    IceAgent agent(config({remote(server)}), t0);
    ScriptedPeer peer;
    Instant now = t0;
    run(agent, peer, now, t0 + seconds(20));
    EXPECT_EQ(agent.state(), IceState::connected);
    const size_t checks_before = peer.seen.size();
    EXPECT_GE(checks_before, 2u + 3u);  // consent checks every 4 to 6 s
    for (size_t i = 2; i < peer.seen.size(); ++i) {
        EXPECT_FALSE(peer.seen[i].check.nominated);
    }
    EXPECT_EQ(state_changes(agent), std::vector<IceState>{IceState::connected});

    // The server stops answering: after two missed checks the pair is disconnected, and 30 s
    // after the last answered check consent has lapsed.
    peer.answers = false;
    run(agent, peer, now, t0 + seconds(36));
    EXPECT_EQ(agent.state(), IceState::disconnected);
    EXPECT_TRUE(agent.can_send(now));
    EXPECT_EQ(state_changes(agent), std::vector<IceState>{IceState::disconnected});

    // Answers again: connected again.
    peer.answers = true;
    run(agent, peer, now, t0 + seconds(44));
    EXPECT_EQ(agent.state(), IceState::connected);
    EXPECT_EQ(state_changes(agent), std::vector<IceState>{IceState::connected});

    peer.answers = false;
    run(agent, peer, now, t0 + seconds(120));
    EXPECT_EQ(agent.state(), IceState::failed);
    EXPECT_EQ(agent.failure(), "consent to send expired");
    EXPECT_EQ(state_changes(agent), (std::vector<IceState>{IceState::disconnected, IceState::failed}));
    EXPECT_FALSE(agent.can_send(now));
}

TEST(IceAgent, ConsentLapsesThirtySecondsAfterTheLastAnswer) {
    IceAgent agent(config({remote(server)}), t0);
    ScriptedPeer peer;
    Instant now = t0;
    agent.handle_timeout(t0);
    peer.serve(agent, t0 + milliseconds(10));  // the answers come 10 ms later
    ASSERT_EQ(agent.state(), IceState::connected);
    peer.answers = false;
    // Consent was granted at t0 + 10 ms and never renewed.
    run(agent, peer, now, t0 + milliseconds(10) + seconds(30) - milliseconds(1));
    EXPECT_EQ(agent.state(), IceState::disconnected);
    run(agent, peer, now, t0 + milliseconds(10) + seconds(30));
    EXPECT_EQ(agent.state(), IceState::failed);
}

TEST(IceAgent, AForbiddenAnswerToAConsentCheckRevokesConsent) {
    IceAgent agent(config({remote(server)}), t0);
    ScriptedPeer peer;
    Instant now = t0;
    run(agent, peer, now, t0 + seconds(1));
    ASSERT_EQ(agent.state(), IceState::connected);
    peer.error_code = 403;
    run(agent, peer, now, t0 + seconds(7));
    EXPECT_EQ(agent.state(), IceState::failed);
    EXPECT_EQ(agent.failure(), "the server revoked consent to send");
}

TEST(IceAgent, APeersChecksAreAnsweredAndTriggerACheckBack) {
    IceAgent agent(config({}), t0);  // no candidate from the answer
    EXPECT_EQ(agent.next_timeout(), std::nullopt);
    const SocketAddress peer_address = SocketAddress::ipv4({198, 51, 100, 4}, 40000);
    const TransactionId id = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // The peer's check: it is controlled (ICE-CONTROLLED, written by hand).
    StunWriter writer(stun_binding, StunClass::request, id);
    writer.text(stun_attribute::username, "locl:remo");
    writer.u32(stun_attribute::priority, 1862270975);
    writer.u64(stun_attribute::ice_controlled, 42);
    writer.message_integrity(short_term_key(ours.local_password));
    writer.fingerprint();
    const auto request = writer.take();
    EXPECT_TRUE(agent.receive(request, peer_address, local, t0));

    const auto answer = agent.poll_transmit();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->destination, peer_address);
    const auto message = read_stun_message(answer->bytes);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->message_class, StunClass::success);
    EXPECT_EQ(message->transaction_id, id);
    EXPECT_TRUE(check_message_integrity(answer->bytes, *message, short_term_key(ours.local_password)));
    EXPECT_EQ(read_xor_mapped_address(message->find(stun_attribute::xor_mapped_address)->value, id),
              peer_address);

    // The triggered check goes to the peer-reflexive candidate learnt from the request.
    EXPECT_EQ(agent.next_timeout(), t0);
    agent.handle_timeout(t0);
    ScriptedPeer peer;
    peer.serve(agent, t0);
    ASSERT_EQ(peer.seen.size(), 2u);
    EXPECT_EQ(peer.seen[0].destination, peer_address);
    EXPECT_EQ(agent.state(), IceState::connected);
    EXPECT_EQ(agent.selected_pair()->remote.type, "prflx");
    EXPECT_EQ(agent.selected_pair()->remote.priority, 1862270975u);

    // A check signed with another password gets no answer.
    StunWriter forged(stun_binding, StunClass::request, id);
    forged.text(stun_attribute::username, "locl:remo");
    forged.u32(stun_attribute::priority, 1);
    forged.message_integrity(short_term_key("wrong-password-22chars"));
    agent.receive(forged.take(), peer_address, local, t0);
    EXPECT_FALSE(agent.poll_transmit().has_value());
}

TEST(IceAgent, APeerThatAlsoClaimsControlIsToldOfTheConflict) {
    IceAgent agent(config({remote(server)}), t0);
    const TransactionId id = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    const auto request = write_connectivity_check({id, 100, 5, false}, theirs);
    EXPECT_TRUE(agent.receive(request, server, local, t0));
    const auto answer = agent.poll_transmit();
    ASSERT_TRUE(answer.has_value());
    const auto message = read_stun_message(answer->bytes);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->message_class, StunClass::error);
    EXPECT_EQ(read_error_code(message->find(stun_attribute::error_code)->value)->code, 487);
}

TEST(IceAgent, ACandidateGivenLaterIsChecked) {
    IceAgent agent(config({}), t0);
    agent.add_remote_candidate(remote(server));
    agent.add_remote_candidate(remote(server));  // once only
    ScriptedPeer peer;
    Instant now = t0;
    run(agent, peer, now, t0 + milliseconds(100));
    EXPECT_EQ(agent.state(), IceState::connected);
    EXPECT_EQ(peer.seen.size(), 2u);
}

TEST(IceAgent, CloseStopsEverything) {
    IceAgent agent(config({remote(server)}), t0);
    agent.handle_timeout(t0);
    agent.close();
    EXPECT_EQ(agent.state(), IceState::closed);
    EXPECT_FALSE(agent.poll_transmit().has_value());
    EXPECT_EQ(agent.next_timeout(), std::nullopt);
    EXPECT_EQ(state_changes(agent), std::vector<IceState>{IceState::closed});
}

}  // namespace
}  // namespace ice_agent_test
}  // namespace tandra::webrtc

// Stream keys, token slots, encoder overrides, the go-live plan and the destination check through
// the C interface, against the in-memory store.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "c_interface_support.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

using ffi_testing::take;

// Before the store is first made: the whole program runs on the in-memory store.
const bool memory_store = (setenv("TANDRA_ACCOUNT_STORE", "memory", 1), true);

class TestHooksOn {
public:
    TestHooksOn() { setenv("TANDRA_TEST_HOOKS", "1", 1); }
    ~TestHooksOn() { unsetenv("TANDRA_TEST_HOOKS"); }
};

TEST(CredentialEntries, AStreamKeyIsStoredTrimmedAndClearedByABlankOne) {
    ASSERT_TRUE(memory_store);
    EXPECT_EQ(core_stream_key_exists("dest-key-1"), 0);
    EXPECT_EQ(take(core_stream_key_set("dest-key-1", "  live_abc  ")), "(null)");
    EXPECT_EQ(core_stream_key_exists("dest-key-1"), 1);
    EXPECT_EQ(take(core_destinations_check(
                  R"([{"kind":"platform","dest":"dest-key-1","platform":"kick","server":"s","key":"live_abc","name":"x"},
                      {"kind":"platform","dest":"dest-key-1","platform":"kick","server":"s/","name":"y"}])")),
              R"([{"dest":"dest-key-1","duplicate_with":["y"],"lost":false,"missing":false,"no_keyring":false,"per_stream":false,"refused":false,"same_as_last":false,"stored":true},)"
              R"({"dest":"dest-key-1","duplicate_with":["x"],"lost":false,"missing":false,"no_keyring":false,"per_stream":false,"refused":false,"same_as_last":false,"stored":true}])");
    EXPECT_EQ(take(core_stream_key_set("dest-key-1", " \t ")), "(null)");
    EXPECT_EQ(core_stream_key_exists("dest-key-1"), 0);
    EXPECT_EQ(take(core_stream_key_set("never-set", "")), "(null)");
}

TEST(CredentialEntries, IdsThatAreNotSlotSafeAreRefusedNotMerged) {
    EXPECT_EQ(take(core_stream_key_set("ab", "key-of-ab")), "(null)");
    EXPECT_EQ(take(core_stream_key_set("a b", "k")),
              "a credential slot id holds only ASCII letters, digits and \"-\"");
    EXPECT_EQ(core_stream_key_exists("a b"), 0);
    EXPECT_EQ(core_stream_key_exists("ab"), 1);
    EXPECT_EQ(take(core_credential_slot_set("\xc3\xa9", "twitch-access", "t")),
              "a credential slot id holds only ASCII letters, digits and \"-\"");
    EXPECT_EQ(take(core_stream_key_set("ab", "")), "(null)");
}

TEST(CredentialEntries, OnlyPlatformSlotsMayBeSetAndFingerprintsOnlyWithTestHooks) {
    EXPECT_EQ(take(core_credential_slot_set("acct-1", "twitch-access", " token ")), "(null)");
    EXPECT_EQ(core_credential_slot_exists("acct-1", "twitch-access"), 1);
    EXPECT_EQ(take(core_credential_slot_set("acct-1", "twitch-access", "")), "(null)");
    EXPECT_EQ(core_credential_slot_exists("acct-1", "twitch-access"), 0);
    for (const char* word : {"stream-key", "encode-override", "stream-key-last", "Twitch-access",
                             ""}) {
        EXPECT_EQ(take(core_credential_slot_set("acct-1", word, "v")),
                  "unknown secret " + std::string(word));
    }
    setenv("TANDRA_TEST_HOOKS", "yes", 1);
    EXPECT_EQ(take(core_credential_slot_set("acct-1", "stream-key-last", "v")),
              "unknown secret stream-key-last");
    {
        TestHooksOn hooks;
        EXPECT_EQ(take(core_credential_slot_set("acct-1", "stream-key-refused", "v")), "(null)");
        EXPECT_EQ(take(core_credential_slot_set("acct-1", "stream-key", "v")),
                  "unknown secret stream-key");
    }
    EXPECT_EQ(core_credential_slot_exists("acct-1", "stream-key-refused"), 1);
    EXPECT_EQ(core_credential_slot_exists(nullptr, nullptr), 0);
}

TEST(CredentialEntries, EncoderOverrideRoundTripsInItsStoredForm) {
    EXPECT_EQ(take(core_encoder_override_get("dest-enc-1")), "(null)");
    EXPECT_EQ(take(core_encoder_override_set("dest-enc-1", R"({"lines":0,"fps":30,"encoder":"auto"})")),
              "(null)");
    EXPECT_EQ(take(core_encoder_override_get("dest-enc-1")), R"({"lines":null,"fps":30})");
    EXPECT_EQ(take(core_encoder_override_set("dest-enc-1", R"({"fps":"x"})")),
              R"({"error":"couldn't read the encoder override: invalid type: string \"x\", expected u32 at line 1 column 10"})");
    EXPECT_EQ(take(core_encoder_override_get("dest-enc-1")), R"({"lines":null,"fps":30})");
    EXPECT_EQ(take(core_encoder_override_set("dest-enc-1", "{}")), "(null)");
    EXPECT_EQ(take(core_encoder_override_get("dest-enc-1")), "(null)");
}

TEST(GoLiveEntries, PlanAndCheckAnswerThroughTheCInterface) {
    EXPECT_EQ(take(core_golive_plan(R"({"platform":"nowhere"})")),
              R"({"error":"unknown platform"})");
    EXPECT_EQ(take(core_golive_plan(nullptr)),
              R"({"error":"couldn't read the request: EOF while parsing a value at line 1 column 0"})");
    const std::string plan = take(core_golive_plan(R"({"platform":"linkedin","width":2560,"height":1440})"));
    EXPECT_NE(plan.find(R"("fps":30,"fps_divisor":2,"height":1080)"), std::string::npos) << plan;
    EXPECT_EQ(take(core_destinations_check("not json")), "[]");
    EXPECT_EQ(take(core_destinations_check(R"({"kind":"platform"})")), "[]");
    EXPECT_EQ(take(core_destinations_check(nullptr)), "[]");
}

}  // namespace
}  // namespace tandra

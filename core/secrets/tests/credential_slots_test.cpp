#include "secrets/credential_slots.h"

#include <gtest/gtest.h>

#include "secrets/fingerprint.h"
#include "secrets/memory_secret_store.h"
#include "secrets/slot_name.h"

namespace tandra {
namespace {

// A store whose writes fail, to show what a failed write answers.
class FailingStore final : public SecretStore {
public:
    Result<std::optional<std::string>> get(std::string_view) override {
        return fail("the credential store failed: locked");
    }
    Result<void> set(std::string_view, std::string_view) override {
        ++writes;
        return fail("the credential store failed: locked");
    }
    Result<void> remove(std::string_view) override {
        return fail("the credential store failed: locked");
    }
    int writes = 0;
};

constexpr std::string_view uuid = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

TEST(CredentialSlotNames, OnlySlotSafeIdsNameASlot) {
    EXPECT_EQ(slot_name("stream-key", uuid), "stream-key:" + std::string(uuid));
    EXPECT_EQ(slot_name("stream-key", ""), "stream-key:");
    for (std::string_view id : {"a b", "a_b", "a.b", "\xc3\xa9t\xc3\xa9", "\xe6\x97\xa5", " ab"}) {
        EXPECT_FALSE(slot_name("stream-key", id).has_value()) << id;
    }
}

TEST(CredentialSlots, IdsThatWouldReduceAlikeNeverShareAKey) {
    MemorySecretStore store;
    CredentialSlots slots(store);
    ASSERT_EQ(slots.write_stream_key("ab", "key-of-ab"), std::nullopt);
    EXPECT_EQ(slots.write_stream_key("a b", "other"), std::string(refused_slot_id_text));
    EXPECT_EQ(slots.write_stream_key("\xc3\xa9", "x"), std::string(refused_slot_id_text));
    EXPECT_FALSE(slots.stream_key_present("a b"));
    EXPECT_FALSE(slots.stream_key_present("a_b"));
    EXPECT_EQ(slots.read_stream_key("ab"), "key-of-ab");
    EXPECT_FALSE(slots.note("a b", stream_key_last_word, "f"));
}

TEST(CredentialSlots, AStoredSlotOfAUuidReadsBack) {
    MemorySecretStore store;
    ASSERT_TRUE(store.set("stream-key:" + std::string(uuid), "live_123"));
    CredentialSlots slots(store);
    EXPECT_EQ(slots.read_stream_key(uuid), "live_123");
}

TEST(CredentialSlots, KeysAreTrimmedAndAWhiteKeyClearsTheFingerprints) {
    MemorySecretStore store;
    CredentialSlots slots(store);
    ASSERT_EQ(slots.write_stream_key("d1", "  live_1 \n"), std::nullopt);
    EXPECT_EQ(slots.read_stream_key("d1"), "live_1");
    const std::string print = stream_key_fingerprint("d1", "live_1");
    EXPECT_TRUE(slots.note_stream_key_refused("d1", print));
    EXPECT_TRUE(slots.note("d1", stream_key_last_word, print));
    EXPECT_EQ(slots.write_stream_key("d1", " \t"), std::nullopt);
    EXPECT_FALSE(slots.stream_key_present("d1"));
    EXPECT_EQ(slots.read("d1", stream_key_refused_word), std::nullopt);
    EXPECT_EQ(slots.read("d1", stream_key_last_word), std::nullopt);
    // The forgotten notes write again.
    EXPECT_TRUE(slots.note("d1", stream_key_last_word, print));
    // Clearing a key that is not there succeeds.
    EXPECT_EQ(slots.write_stream_key("never", ""), std::nullopt);
}

TEST(CredentialSlots, TheSameNoteWritesOnceAndARestartWritesAgain) {
    MemorySecretStore store;
    CredentialSlots slots(store);
    EXPECT_TRUE(slots.note("d1", stream_key_last_word, "f1"));
    EXPECT_FALSE(slots.note("d1", stream_key_last_word, "f1"));
    EXPECT_TRUE(slots.note("d1", stream_key_last_word, "f2"));
    EXPECT_FALSE(slots.note("", stream_key_last_word, "f2"));
    EXPECT_FALSE(slots.note("d1", stream_key_last_word, ""));
    CredentialSlots after_restart(store);
    EXPECT_TRUE(after_restart.note("d1", stream_key_last_word, "f2"));
}

TEST(CredentialSlots, AKeyThatGoesLiveIsNoLongerRefused) {
    MemorySecretStore store;
    CredentialSlots slots(store);
    ASSERT_EQ(slots.write_stream_key("d1", "k1"), std::nullopt);
    const std::string refused = stream_key_fingerprint("d1", "k1");
    slots.note_stream_key_refused("d1", refused);
    EXPECT_TRUE(slots.stream_key_matches("d1", "", stream_key_refused_word));
    slots.note_stream_key_used("d1", refused);
    EXPECT_FALSE(slots.stream_key_matches("d1", "", stream_key_refused_word));
    EXPECT_TRUE(slots.stream_key_matches("d1", " k1 ", stream_key_last_word));

    const std::string other = stream_key_fingerprint("d1", "k2");
    slots.note_stream_key_refused("d1", other);
    slots.note_stream_key_used("d1", stream_key_fingerprint("d1", "k3"));
    EXPECT_EQ(slots.read("d1", stream_key_refused_word), other);
}

TEST(CredentialSlots, StoreFailuresReadEmptyAndWritesReportThem) {
    FailingStore store;
    CredentialSlots slots(store);
    EXPECT_FALSE(slots.stream_key_present("d1"));
    EXPECT_EQ(slots.write_stream_key("d1", "k"), "the credential store failed: locked");
    EXPECT_FALSE(slots.note("d1", stream_key_last_word, "f"));
    EXPECT_FALSE(slots.note("d1", stream_key_last_word, "f"));
    EXPECT_EQ(store.writes, 3);  // a failed note is not remembered as written
}

TEST(StreamKeyFingerprint, DependsOnTheIdAndTheTrimmedKey) {
    const std::string print = stream_key_fingerprint("d1", "live_1");
    EXPECT_EQ(print.size(), 64u);
    EXPECT_EQ(print.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(print, stream_key_fingerprint("d1", "\u3000live_1 "));
    EXPECT_NE(print, stream_key_fingerprint("d2", "live_1"));
    EXPECT_NE(print, stream_key_fingerprint("d1", "live_2"));
    // The id is taken as given, so " d1" is another destination.
    EXPECT_NE(print, stream_key_fingerprint(" d1", "live_1"));
}

}  // namespace
}  // namespace tandra

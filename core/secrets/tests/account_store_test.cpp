// The account's session store: its keyring target per API address, the memory switch, the one
// line of a keyring that cannot be opened, and the move of a former studio's entries.

#include "secrets/account_store.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "secrets/memory_secret_store.h"

namespace tandra {
namespace {

// A keyring of targets the test looks into: each target a store that outlives the handles the
// code opens on it, with writes or deletes that can be made to fail.
struct Keyring {
    std::map<std::string, std::shared_ptr<MemorySecretStore>> targets;
    std::vector<std::string> opened;
    bool fail_writes = false;
    bool fail_deletes = false;
    bool write_other_text = false;

    struct Handle final : SecretStore {
        Keyring& ring;
        std::shared_ptr<MemorySecretStore> inner;
        Handle(Keyring& r, std::shared_ptr<MemorySecretStore> s) : ring(r), inner(std::move(s)) {}
        Result<std::optional<std::string>> get(std::string_view name) override {
            return inner->get(name);
        }
        Result<void> set(std::string_view name, std::string_view value) override {
            if (ring.fail_writes) return fail("the credential store failed: locked");
            return inner->set(name, ring.write_other_text ? "changed" : value);
        }
        Result<void> remove(std::string_view name) override {
            if (ring.fail_deletes) return fail("the credential store failed: locked");
            return inner->remove(name);
        }
    };

    std::shared_ptr<MemorySecretStore>& target(const std::string& name) {
        auto& store = targets[name];
        if (!store) store = std::make_shared<MemorySecretStore>();
        return store;
    }
    OpenKeyringTarget opener() {
        return [this](std::string_view name) -> Result<std::unique_ptr<SecretStore>> {
            opened.emplace_back(name);
            return std::make_unique<Handle>(*this, target(std::string(name)));
        };
    }
    std::optional<std::string> read(const std::string& target_name, std::string_view entry) {
        return *target(target_name)->get(entry);
    }
};

constexpr std::string_view base = "https://api.orbisk.example";
const std::string fresh = "Tandra Studio (https://api.orbisk.example)";
const std::string legacy = "Orbisk Desktop (https://api.orbisk.example)";

void no_lines(std::string_view line) { ADD_FAILURE() << "unexpected line: " << line; }

TEST(AccountStore, TargetsNameTheApiAddress) {
    EXPECT_EQ(account_target(base), fresh);
    EXPECT_EQ(legacy_account_target(base), legacy);
}

TEST(AccountStore, LegacyEntriesMoveOnceAndAPresentOneStays) {
    Keyring ring;
    ASSERT_TRUE(ring.target(legacy)->set("session", "old-session"));
    ASSERT_TRUE(ring.target(legacy)->set("trusted-device", "old-device"));
    ASSERT_TRUE(ring.target(fresh)->set("trusted-device", "new-device"));

    AccountStore store = choose_account_store(base, nullptr, ring.opener(), no_lines);
    ASSERT_NE(store.store, nullptr);
    EXPECT_EQ(store.error, std::nullopt);
    EXPECT_EQ(store.state, SecretStoreState{});
    EXPECT_EQ(ring.opened, (std::vector<std::string>{fresh, legacy}));
    EXPECT_EQ(*store.store->get("session"), "old-session");
    EXPECT_EQ(ring.read(legacy, "session"), std::nullopt);  // moved
    EXPECT_EQ(ring.read(fresh, "trusted-device"), "new-device");
    EXPECT_EQ(ring.read(legacy, "trusted-device"), "old-device");  // the new one was there

    // A later start finds nothing more to move.
    AccountStore again = choose_account_store(base, nullptr, ring.opener(), no_lines);
    EXPECT_EQ(*again.store->get("session"), "old-session");
}

TEST(AccountStore, AFailingStepLeavesTheEntryWhereItWas) {
    Keyring ring;
    ASSERT_TRUE(ring.target(legacy)->set("session", "old-session"));
    ring.fail_writes = true;
    choose_account_store(base, nullptr, ring.opener(), no_lines);
    EXPECT_EQ(ring.read(legacy, "session"), "old-session");
    EXPECT_EQ(ring.read(fresh, "session"), std::nullopt);

    // Written, but it does not read back as written: the legacy entry stays.
    ring.fail_writes = false;
    ring.write_other_text = true;
    choose_account_store(base, nullptr, ring.opener(), no_lines);
    EXPECT_EQ(ring.read(legacy, "session"), "old-session");

    // A delete that fails is let be: the entry is in both places.
    Keyring second;
    ASSERT_TRUE(second.target(legacy)->set("session", "old-session"));
    second.fail_deletes = true;
    choose_account_store(base, nullptr, second.opener(), no_lines);
    EXPECT_EQ(second.read(fresh, "session"), "old-session");
    EXPECT_EQ(second.read(legacy, "session"), "old-session");
}

TEST(AccountStore, MemoryMovesNothingAndTouchesNoKeyring) {
    Keyring ring;
    ASSERT_TRUE(ring.target(legacy)->set("session", "old-session"));
    AccountStore store = choose_account_store(base, "memory", ring.opener(), no_lines);
    EXPECT_TRUE(ring.opened.empty());
    EXPECT_EQ(*store.store->get("session"), std::nullopt);
    EXPECT_EQ(ring.read(legacy, "session"), "old-session");
    EXPECT_EQ(store.state, (SecretStoreState{.in_memory = true}));
    EXPECT_EQ(store.error, std::nullopt);

    // Only exactly "memory" asks for it.
    for (const char* other : {" memory", "Memory", "memory ", ""}) {
        Keyring keyring;
        choose_account_store(base, other, keyring.opener(), no_lines);
        EXPECT_EQ(keyring.opened.size(), 2u) << other;
    }
}

TEST(AccountStore, AKeyringThatCannotOpenIsOneLineAndMemory) {
    std::vector<std::string> lines;
    AccountStore store = choose_account_store(
        base, nullptr,
        [](std::string_view) -> Result<std::unique_ptr<SecretStore>> {
            return fail("the credential store failed: no bus");
        },
        [&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_NE(store.store, nullptr);
    EXPECT_TRUE(store.store->set("session", "s"));
    EXPECT_EQ(store.error, "the credential store failed: no bus");
    EXPECT_EQ(store.state, (SecretStoreState{.in_memory = true, .fallback = true,
                                              .reason = "the credential store failed: no bus"}));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "tandra: account: the credential store failed: no bus\n"}));
}

}  // namespace
}  // namespace tandra

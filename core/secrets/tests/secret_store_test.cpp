#include "secrets/process_secret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "secrets/keyring_secret_store.h"
#include "secrets/memory_secret_store.h"

namespace tandra {
namespace {

TEST(MemorySecretStore, SetsGetsAndRemoves) {
    MemorySecretStore store;
    EXPECT_EQ(store.get("a").value(), std::nullopt);
    ASSERT_TRUE(store.set("a", "1"));
    EXPECT_EQ(store.get("a").value(), "1");
    ASSERT_TRUE(store.remove("a"));
    ASSERT_TRUE(store.remove("a"));
    EXPECT_EQ(store.get("a").value(), std::nullopt);
}

TEST(ProcessSecretStore, MemoryWhenAskedOrWhenNoKeyringAnswersAndTheLogSaysSo) {
    std::vector<std::string> lines;
    auto log = [&](std::string_view line) { lines.emplace_back(line); };
    int opened = 0;
    auto no_keyring = [&]() -> Result<std::unique_ptr<SecretStore>> {
        ++opened;
        return fail("the credential store failed: no bus");
    };
    EXPECT_NE(choose_secret_store("memory", no_keyring, log), nullptr);
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(lines.empty());
    std::unique_ptr<SecretStore> fallback = choose_secret_store(nullptr, no_keyring, log);
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->set("a", "1"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "[tandra-live] no keyring answers (the credential store failed: no bus): stream "
              "keys and sign-ins are kept in memory until the studio closes\n");
}

// The state a store keeps of its making, for the front end to show.
TEST(ProcessSecretStore, TheStateSaysMemoryAndWhyItFellBack) {
    std::vector<std::string> lines;
    auto log = [&](std::string_view line) { lines.emplace_back(line); };
    auto no_keyring = []() -> Result<std::unique_ptr<SecretStore>> {
        return fail("the credential store failed: no bus");
    };
    auto keyring = []() -> Result<std::unique_ptr<SecretStore>> {
        return std::make_unique<MemorySecretStore>();
    };
    EXPECT_EQ(choose_store("memory", no_keyring, log).state, (SecretStoreState{.in_memory = true}));
    EXPECT_EQ(choose_store(" memory", keyring, log).state, SecretStoreState{});
    EXPECT_EQ(choose_store("Memory", keyring, log).state, SecretStoreState{});
    EXPECT_TRUE(lines.empty());
    const ChosenSecretStore fallback =
        choose_store(nullptr, no_keyring, log, "plug-in secrets");
    EXPECT_EQ(fallback.state, (SecretStoreState{.in_memory = true, .fallback = true,
                                                 .reason = "the credential store failed: no bus"}));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[tandra-live] no keyring answers (the credential store failed: no bus): "
                         "plug-in secrets are kept in memory until the studio closes\n"}));
}

// No keyring runs here and none can be started without a desktop session, so the keyring store
// is shown failing cleanly (and quickly) on a session bus that is not there.
TEST(KeyringSecretStore, OpeningWithoutASessionBusFails) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string kept = saved == nullptr ? "" : saved;
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tandra-no-bus", 1);
    Result<std::unique_ptr<SecretStore>> store = open_keyring_store(keyring_service_name);
    if (saved == nullptr) {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else {
        setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
    }
    ASSERT_FALSE(store.has_value());
    EXPECT_EQ(store.error().message.rfind("the credential store failed: ", 0), 0u)
        << store.error().message;
}

}  // namespace
}  // namespace tandra

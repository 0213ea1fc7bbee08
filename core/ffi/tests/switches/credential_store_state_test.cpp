// How the secret stores were made, as the front end reads it: in memory as TANDRA_ACCOUNT_STORE
// asks, and in memory because no keyring answers (a program of its own, since the stores are
// made once per process), with the keyring's failure as the reason.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

// As the program's other credential tests ask, before any store is made.
const bool memory_store = (setenv("TANDRA_ACCOUNT_STORE", "memory", 1), true);

std::string take(char* reply) {
    std::string text = reply ? reply : "(null)";
    core_free_string(reply);
    return text;
}

TEST(CredentialStoreState, MemoryAsAskedIsNoFallback) {
    ASSERT_TRUE(memory_store);
    EXPECT_EQ(take(core_credential_store_state()),
              R"({"plugin_secrets":{"fallback":false,"in_memory":true,"reason":null},)"
              R"("stream_keys":{"fallback":false,"in_memory":true,"reason":null}})");
}

// Run only by the test below, in a program of its own: prints the state with no keyring.
TEST(CredentialStoreState, DISABLED_StateWithoutAKeyring) {
    unsetenv("TANDRA_ACCOUNT_STORE");
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tandra-no-bus", 1);
    std::printf("state=%s\n", take(core_credential_store_state()).c_str());
}

TEST(CredentialStoreState, AKeyringThatDoesNotAnswerIsMemoryWithItsReason) {
    const ffi_testing::ChildRun run =
        ffi_testing::run_test_alone("CredentialStoreState.DISABLED_StateWithoutAKeyring");
    const std::string& output = run.output;
    ASSERT_EQ(run.status, 0) << output;

    const size_t at = output.find("state=");
    ASSERT_NE(at, std::string::npos) << output;
    const std::string state = output.substr(at + 6, output.find('\n', at) - at - 6);
    auto value = json::parse_json_value(state);
    ASSERT_TRUE(value) << state;
    for (const char* store : {"plugin_secrets", "stream_keys"}) {
        SCOPED_TRACE(store);
        const json::Value* entry = value->find(store);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(json::to_compact_text(*entry->find("fallback")), "true");
        EXPECT_EQ(json::to_compact_text(*entry->find("in_memory")), "true");
        const json::Value* reason = entry->find("reason");
        ASSERT_TRUE(reason && reason->is_string()) << state;
        EXPECT_TRUE(json::to_compact_text(*reason).starts_with("\"the credential store failed: "))
            << state;
    }
    // One line for each store says so.
    EXPECT_NE(output.find("stream keys and sign-ins are kept in memory until the studio closes"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("plug-in secrets are kept in memory until the studio closes"),
              std::string::npos)
        << output;
}

}  // namespace
}  // namespace tandra

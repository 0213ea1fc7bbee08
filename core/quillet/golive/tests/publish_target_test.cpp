// Where a Quillet stream to Orbisk goes: the service's admission or a test ingest.

#include "quillet/golive/publish_target.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tandra::quillet {
namespace {

EnvironmentRead environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        auto found = values.find(name);
        if (found == values.end()) {
            return std::nullopt;
        }
        return found->second;
    };
}

TEST(QuilletTestIngest, CountsOnlyWithTheHooksExactlyOneAndTwoWords) {
    const std::string ingest = "https://127.0.0.1:4443/live/test  ab12cd";
    EXPECT_EQ(quillet_test_ingest(environment(
                  {{"TANDRA_TEST_HOOKS", "1"}, {"TANDRA_TEST_QUILLET_INGEST", ingest}})),
              (TestIngest{"https://127.0.0.1:4443/live/test", "ab12cd"}));
    for (const char* hooks : {"true", "11", "", " 1"}) {
        EXPECT_FALSE(quillet_test_ingest(environment(
            {{"TANDRA_TEST_HOOKS", hooks}, {"TANDRA_TEST_QUILLET_INGEST", ingest}})))
            << hooks;
    }
    EXPECT_FALSE(quillet_test_ingest(environment({{"TANDRA_TEST_QUILLET_INGEST", ingest}})));
    EXPECT_FALSE(quillet_test_ingest(environment(
        {{"TANDRA_TEST_HOOKS", "1"}, {"TANDRA_TEST_QUILLET_INGEST", "https://127.0.0.1/x"}})));
    EXPECT_FALSE(quillet_test_ingest(environment({{"TANDRA_TEST_HOOKS", "1"}})));
    EXPECT_FALSE(quillet_test_ingest(environment(
        {{"TANDRA_TEST_HOOKS", "1"}, {"TANDRA_TEST_QUILLET_INGEST", "a \xff b"}})));
    // Words after the second are ignored; any Unicode white space splits.
    EXPECT_EQ(quillet_test_ingest(environment({{"TANDRA_TEST_HOOKS", "1"},
                                               {"TANDRA_TEST_QUILLET_INGEST",
                                                "\tone\u3000two three"}})),
              (TestIngest{"one", "two"}));
}

TEST(QuilletTestIngest, TheTestEndAddressNeedsATestIngest) {
    EXPECT_EQ(orbisk_test_end_url(environment({{"TANDRA_TEST_HOOKS", "1"},
                                               {"TANDRA_TEST_QUILLET_INGEST", "a b"},
                                               {"TANDRA_TEST_ORBISK_END_URL", "http://x/end"}})),
              "http://x/end");
    EXPECT_FALSE(orbisk_test_end_url(environment({{"TANDRA_TEST_HOOKS", "1"},
                                                  {"TANDRA_TEST_QUILLET_INGEST", "a"},
                                                  {"TANDRA_TEST_ORBISK_END_URL", "http://x"}})));
    EXPECT_FALSE(orbisk_test_end_url(environment({{"TANDRA_TEST_HOOKS", "1"},
                                                  {"TANDRA_TEST_QUILLET_INGEST", "a b"},
                                                  {"TANDRA_TEST_ORBISK_END_URL", ""}})));
    EXPECT_FALSE(orbisk_test_end_url(
        environment({{"TANDRA_TEST_HOOKS", "1"}, {"TANDRA_TEST_QUILLET_INGEST", "a b"}})));
}

TEST(PublishTarget, TheAdmissionsAddressLosesItsTrailingSlashesAndShowsTheHostAlone) {
    const PublishTarget target =
        admission_target("https://ingest-3.orbisk.example:4443/relay//", "live/abc123");
    EXPECT_EQ(target.address, "https://ingest-3.orbisk.example:4443/relay/orbisk/live/abc123");
    EXPECT_EQ(target.ingest_host, "ingest-3.orbisk.example");
    EXPECT_EQ(admission_target("https://relay.example", "b").address,
              "https://relay.example/orbisk/b");
}

TEST(PublishTarget, TheIngestHostStopsAtThePortThePathOrTheQuery) {
    EXPECT_EQ(ingest_host_of("https://a.example:443/x"), "a.example");
    EXPECT_EQ(ingest_host_of("https://a.example/x"), "a.example");
    EXPECT_EQ(ingest_host_of("https://a.example?k=secret"), "a.example");
    EXPECT_EQ(ingest_host_of("a.example:1/x"), "a.example");
    EXPECT_EQ(ingest_host_of(""), "");
}

TEST(PublishTarget, ATestIngestIsShownAsTheLoopback) {
    EXPECT_EQ(test_target(TestIngest{"https://127.0.0.1:9/p", "pin"}),
              (PublishTarget{"https://127.0.0.1:9/p", "127.0.0.1"}));
}

}  // namespace
}  // namespace tandra::quillet

#include "live/running_destinations.h"

#include <gtest/gtest.h>

#include "json/text_reader.h"

namespace tandra::live {
namespace {

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value();
}

struct ReaderCase {
    std::string_view status;
    std::optional<RunningDestination> read;
};

class RunningDestinationOf : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(RunningDestinationOf, ReadsTheIdAndWhetherItStillRuns) {
    EXPECT_EQ(running_destination_of(parsed(GetParam().status)), GetParam().read)
        << GetParam().status;
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, RunningDestinationOf,
    ::testing::Values(
        ReaderCase{R"({"destination_id":"a","state":"live"})", RunningDestination{"a", true}},
        ReaderCase{R"({"destination_id":"a","state":"reconnecting"})",
                   RunningDestination{"a", true}},
        ReaderCase{R"({"destination_id":"a","state":"starting"})", RunningDestination{"a", true}},
        ReaderCase{R"({"destination_id":"a","state":"failed"})", RunningDestination{"a", false}},
        ReaderCase{R"({"destination_id":"a","state":"refused"})", RunningDestination{"a", false}},
        ReaderCase{R"({"destination_id":"a","state":"stopped"})", RunningDestination{"a", false}},
        // A word in capitals, a missing state or one that is not a text: still running.
        ReaderCase{R"({"destination_id":"a","state":"Stopped"})", RunningDestination{"a", true}},
        ReaderCase{R"({"destination_id":"a"})", RunningDestination{"a", true}},
        ReaderCase{R"({"destination_id":"a","state":false})", RunningDestination{"a", true}},
        ReaderCase{R"({"destination_id":"","state":"live"})", RunningDestination{"", true}},
        // No id, an id that is not a text, or not an object: nothing.
        ReaderCase{R"({"state":"live"})", std::nullopt},
        ReaderCase{R"({"destination_id":7,"state":"live"})", std::nullopt},
        ReaderCase{R"(["a","live"])", std::nullopt}, ReaderCase{"null", std::nullopt}));

TEST(RunningDestinations, TheHeldStatusesComeFirstAndTheUnreadableOnesDropOut) {
    LiveControl idle;
    EXPECT_TRUE(live_destination_statuses(idle).empty());
    const std::vector<json::Value> held = {parsed(R"({"destination_id":"b","state":"failed"})"),
                                           parsed("3"),
                                           parsed(R"({"destination_id":"c","state":"live"})")};
    EXPECT_EQ(running_destinations(idle, held),
              (std::vector<RunningDestination>{{"b", false}, {"c", true}}));
    EXPECT_TRUE(running_destinations(idle).empty());
}

}  // namespace
}  // namespace tandra::live

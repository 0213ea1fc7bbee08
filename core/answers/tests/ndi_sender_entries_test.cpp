// The NDI senders the source picker lists and the sound tracks the NDI output names.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "answers/ndi_sender_entries.h"
#include "json/write.h"

namespace tandra {
namespace {

TEST(SplitNdiSourceName, TakesTheMachineBeforeTheFirstOpeningAndTheLabelToTheFinalClosing) {
    struct Case {
        std::string name;
        NdiNameParts parts;
    };
    const std::vector<Case> cases = {
        {"STUDIO-PC (Camera 1)", {"STUDIO-PC", "Camera 1"}},
        {"STUDIO-PC (A) (B)", {"STUDIO-PC", "A) (B"}},
        {"Camera", {"", "Camera"}},
        {"", {"", ""}},
        {"STUDIO-PC (Camera 1", {"", "STUDIO-PC (Camera 1"}},
        {"STUDIO-PC ()", {"STUDIO-PC", ""}},
        {" (x)", {"", "x"}},
        {"PC(Cam)", {"", "PC(Cam)"}},
        {"PC (Cam) ", {"", "PC (Cam) "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_ndi_source_name(c.name), c.parts) << c.name;
    }
}

TEST(NdiSourceList, ListsTheSendersInOrderWithTheirNamesSplit) {
    std::optional<std::chrono::milliseconds> asked;
    const NdiSenderFinder finder = [&](std::chrono::milliseconds wait) {
        asked = wait;
        return std::optional<std::vector<NdiSenderSighting>>(
            {{"STUDIO-PC (Camera 1)", "10.0.0.2:5961"}, {"Camera", ""}});
    };
    EXPECT_EQ(
        json::to_compact_text(ndi_source_list(250, finder)),
        R"j([{"label":"Camera 1","machine":"STUDIO-PC","name":"STUDIO-PC (Camera 1)",)j"
        R"j("url":"10.0.0.2:5961"},{"label":"Camera","machine":"","name":"Camera","url":""}])j");
    EXPECT_EQ(asked, std::chrono::milliseconds(250));
}

TEST(NdiSourceList, CutsTheWaitToTheLimit) {
    struct Case {
        uint32_t wait_ms;
        std::chrono::milliseconds asked;
    };
    const std::vector<Case> cases = {
        {0, std::chrono::milliseconds(0)},
        {5000, std::chrono::milliseconds(5000)},
        {5001, std::chrono::milliseconds(5000)},
        {UINT32_MAX, std::chrono::milliseconds(5000)},
    };
    for (const Case& c : cases) {
        std::optional<std::chrono::milliseconds> asked;
        const NdiSenderFinder finder = [&](std::chrono::milliseconds wait) {
            asked = wait;
            return std::optional<std::vector<NdiSenderSighting>>(std::vector<NdiSenderSighting>{});
        };
        EXPECT_EQ(json::to_compact_text(ndi_source_list(c.wait_ms, finder)), "[]");
        EXPECT_EQ(asked, c.asked) << c.wait_ms;
    }
}

TEST(NdiSourceList, WithoutDiscoveryIsAnEmptyArray) {
    const NdiSenderFinder unavailable = [](std::chrono::milliseconds) {
        return std::optional<std::vector<NdiSenderSighting>>();
    };
    EXPECT_EQ(json::to_compact_text(ndi_source_list(100, unavailable)), "[]");
    EXPECT_EQ(json::to_compact_text(ndi_source_list(100, NdiSenderFinder{})), "[]");
}

TEST(NdiTrackNames, NamesEachTrackOfTheRangeAndTheFirstAsTheStream) {
    struct Case {
        uint32_t first;
        uint32_t last;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {1, 6, {"Track 1 (stream)", "Track 2", "Track 3", "Track 4", "Track 5", "Track 6"}},
        {1, 1, {"Track 1 (stream)"}},
        {2, 3, {"Track 2", "Track 3"}},
        {0, 1, {"Track 0", "Track 1 (stream)"}},
        {3, 2, {}},
        {UINT32_MAX, UINT32_MAX, {"Track 4294967295"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ndi_track_names(c.first, c.last), c.names) << c.first << "-" << c.last;
    }
    EXPECT_EQ(ndi_output_track_names(NdiAudio::tracks), ndi_track_names(1, 6));
    EXPECT_EQ(ndi_output_track_names(NdiAudio::program),
              std::vector<std::string>{"Track 1 (stream)"});
}

}  // namespace
}  // namespace tandra

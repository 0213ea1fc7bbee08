#include "render/common/reports/capture_statistics.h"

#include <gtest/gtest.h>

#include <limits>

namespace tandra::render {
namespace {

TEST(CaptureStatistics, AnEmptyTableGivesNoRows) {
    EXPECT_TRUE(web_rows({}).empty());
    EXPECT_TRUE(screen_rows({}).empty());
}

TEST(CaptureStatistics, AWebRowStartsFromItsUploadRecord) {
    Uuid id;
    id.bytes[0] = 7;
    std::vector<PageUploadRecord> table{{id, "Chat", 3, 4096, 1.5, 20.25, 40, 1},
                                        {Uuid{}, "Page", 0, 0, 0, 0, 0, 0}};
    auto rows = web_rows(std::move(table));
    ASSERT_EQ(rows.size(), 2u);
    WebRow want;
    want.id = id;
    want.name = "Chat";
    want.path = "gpu";
    want.uploaded = 3;
    want.upload_bytes = 4096;
    want.upload_ms = 1.5;
    want.latency_ms = 20.25;
    want.latency_max_ms = 40;
    EXPECT_EQ(rows[0], want);
    EXPECT_EQ(rows[1].path, "cpu");
    std::string out;
    append_web_row(out, rows[0]);
    EXPECT_EQ(out,
              R"({"name":"Chat","path":"gpu","drawn":0,"sent":0,"sent_gpu":0,"skipped":0,)"
              R"("cpu_bytes":0,"copy_ms":0.0,"copy_max_ms":0.0,"uploaded":3,"upload_bytes":4096,)"
              R"("upload_ms":1.5,"latency_ms":20.25,"latency_max_ms":40.0,"paused":false,)"
              R"("unchanged":0,"parts":0})");
}

TEST(CaptureStatistics, AScreenRowStartsWithEmptyWhyAndMode) {
    std::vector<ScreenUploadRecord> table{
        {Uuid{}, "Display 1", 2, 100, 0.5, 0.75, 3, std::numeric_limits<double>::infinity(), 0}};
    auto rows = screen_rows(std::move(table));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].why, "");
    EXPECT_EQ(rows[0].mode, "");
    EXPECT_EQ(rows[0].path, "cpu");
    EXPECT_EQ(rows[0].upload_max_ms, 0.75);
    std::string out;
    append_screen_row(out, rows[0]);
    EXPECT_EQ(out, R"({"name":"Display 1","path":"cpu","why":"","grabbed":0,"sent":0,"sent_gpu":0,)"
                   R"("skipped":0,"cpu_bytes":0,"copy_ms":0.0,"copy_max_ms":0.0,"uploaded":2,)"
                   R"("upload_bytes":100,"upload_ms":0.5,"upload_max_ms":0.75,"latency_ms":3.0,)"
                   R"("latency_max_ms":null,"mode":"","full":0.0,"trickle_s":0.0,"rest":0.0})");
}

TEST(CaptureStatistics, ScreensInDemandStateTwoByName) {
    struct Entry {
        std::string name;
        std::optional<uint8_t> state;
    };
    std::vector<Entry> entries{{"a", 2}, {"b", 1}, {"c", std::nullopt}, {"d", 2}};
    auto names = screens_in_demand_state(
        entries, [](const Entry& e) { return e.state; }, [](const Entry& e) { return e.name; });
    EXPECT_EQ(names, (std::vector<std::string>{"a", "d"}));
}

}  // namespace
}  // namespace tandra::render

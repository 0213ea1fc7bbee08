// The renderer's source questions answer their bad-argument codes without a renderer, and a
// source's status report gathers what the clock recorded of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace {

TEST(CSourceQueries, BadArgumentsWithoutARenderer) {
    const char* id = "11220000-0000-0000-0000-000000000000";
    uint32_t width = 0;
    uint32_t height = 0;
    float colour[4] = {};
    EXPECT_EQ(core_renderer_source_size(nullptr, id, &width, &height), -1);
    EXPECT_EQ(core_renderer_source_message(nullptr, id), nullptr);
    EXPECT_EQ(core_renderer_source_following(nullptr, id), nullptr);
    EXPECT_EQ(core_renderer_source_note(nullptr, id), nullptr);
    EXPECT_EQ(core_renderer_source_color(nullptr, nullptr, id, colour), -1);
    int32_t count = 0;
    EXPECT_EQ(core_renderer_ambient_color(nullptr, id, colour), -1);
    EXPECT_EQ(core_renderer_aurora_colors(nullptr, id, colour, 1, &count), -1);
    EXPECT_EQ(core_renderer_source_crop_save(nullptr, id, 0, 0, 1, 1, "/tmp/x.png", nullptr), -1);
    EXPECT_EQ(core_renderer_source_status(nullptr, id), nullptr);
    EXPECT_EQ(core_renderer_source_status(nullptr, nullptr), nullptr);
}

TEST(CSourceQueries, AStatusReportHoldsWhatTheClockRecordedOfTheSource) {
    using tandra::ffi_testing::take;
    TandraRenderer renderer;
    renderer.state = std::make_shared<tandra::clock::ClockShared>();
    const char* camera = "11220000-0000-0000-0000-000000000001";
    const char* capture = "11220000-0000-0000-0000-000000000002";
    const char* silent = "11220000-0000-0000-0000-000000000003";
    EXPECT_EQ(take(core_renderer_source_status(&renderer, nullptr)), "{}");
    {
        auto info = renderer.state->info.strict();
        info->messages[*tandra::parse_uuid_opt(camera)] =
            "A matching Brio is connected. Reconnect to use it";
        info->sizes[*tandra::parse_uuid_opt(capture)] = {1280, 720};
        info->following[*tandra::parse_uuid_opt(capture)] = "Notes";
        info->notes[*tandra::parse_uuid_opt(capture)] = "Scaled from 2560 × 1440";
    }
    struct Case {
        const char* id;
        const char* report;  // null: no answer
    };
    const Case cases[] = {
        {camera, R"({"following":null,"height":null,"message":"A matching Brio is connected. )"
                 R"(Reconnect to use it","note":null,"width":null})"},
        {"{11220000-0000-0000-0000-000000000002}",
         R"({"following":"Notes","height":720,"message":null,"note":"Scaled from 2560 × 1440",)"
         R"("width":1280})"},
        {silent, nullptr},
        {"not an id", nullptr},
        {"\xff", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        char* answer = core_renderer_source_status(&renderer, c.id);
        if (c.report == nullptr) {
            EXPECT_EQ(answer, nullptr);
            core_free_string(answer);
        } else {
            EXPECT_EQ(take(answer), c.report);
        }
    }
    const std::string all = take(core_renderer_source_status(&renderer, nullptr));
    EXPECT_NE(all.find(std::string("\"") + camera + "\":{"), std::string::npos) << all;
    EXPECT_NE(all.find(std::string("\"") + capture + "\":{"), std::string::npos) << all;
    EXPECT_EQ(all.find(silent), std::string::npos) << all;
}

}  // namespace

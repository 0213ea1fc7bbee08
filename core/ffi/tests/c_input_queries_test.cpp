// The input overlay section's C entries: answers and refusals as texts the caller releases with
// core_free_string, none needing the core handle.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace {

using tandra::ffi_testing::take;

TEST(CInputQueries, AnswersAndRefusals) {
    const std::string missing =
        (std::filesystem::temp_directory_path() / "tandra-no-such-layout.json").string();
    const struct {
        const char* entry;
        std::string answer;
        std::string expected;
    } cases[] = {
        {"status with nobody watching", take(core_input_status()),
         R"({"gamepads":"ok","gamepads_note":null,"keyboard":"ok","keyboard_note":null,)"
         R"("mouse":"ok","mouse_note":null,"running":false,"via":"Raw Input, XInput"})"},
        {"no pads", take(core_input_gamepads()), "[]"},
        {"preset of no path", take(core_input_overlay_preset(nullptr)), R"({"error":"no file"})"},
        {"preset not UTF-8", take(core_input_overlay_preset("\xfe")), R"({"error":"no file"})"},
        {"preset missing", take(core_input_overlay_preset(missing.c_str())),
         R"({"error":"Preset not found: )" + missing + R"("})"},
        {"size of no path", take(core_input_layout_info(nullptr)), "(null)"},
        {"size missing", take(core_input_layout_info(missing.c_str())),
         R"({"error":"Preset not found: )" + missing + R"("})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.entry;
    }
}

}  // namespace

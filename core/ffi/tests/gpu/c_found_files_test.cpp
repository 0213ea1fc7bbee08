// Where a core run from the build tree finds the files an installation would carry beside its
// library: the checkout's copies that scripts/setup made, the GPU library loaded and every display
// font read. (scripts/check-install asks an installed core the same, with the checkout hidden.)

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using ffi_testing::take;

TEST(CFoundFiles, ACoreInTheBuildTreeReadsTheCheckoutsCopies) {
    const std::string answer = take(core_found_files());
    const auto found = json::parse_json_value(answer);
    ASSERT_TRUE(found && found->if_object()) << answer;
    const auto text = [&](std::string_view key) {
        const json::Value* value = found->find(key);
        return value && value->if_string() ? *value->if_string() : std::string("(none)");
    };
    EXPECT_TRUE(found->find("gpu_library_error") && found->find("gpu_library_error")->is_null())
        << answer;
    EXPECT_TRUE(text("gpu_library")
                    .ends_with("/.deps/node_modules/bun-webgpu-linux-x64/libwebgpu_wrapper.so"))
        << answer;
    EXPECT_TRUE(text("display_fonts").ends_with("/.deps/fonts/node_modules/@fontsource")) << answer;
    const json::Value* known = found->find("display_fonts_known");
    const json::Value* read = found->find("display_fonts_read");
    ASSERT_TRUE(known && read) << answer;
    EXPECT_EQ(*read, *known) << answer;
    EXPECT_EQ(*known, json::Value(14)) << answer;
}

}  // namespace
}  // namespace tandra

// The media status and the two callback slots through the C interface.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ffi/clock/media_link.h"
#include "ffi/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using ffi_testing::take;

std::vector<std::string> told;
void tell(void* context, const char* id) {
    told.push_back(std::string(static_cast<const char*>(context)) + " " + id);
}

TEST(CMediaEntries, TheStatusWithoutMediaAndTheCallbacksReplacedOrEmptied) {
    EXPECT_EQ(take(core_renderer_media_status(nullptr, nullptr)), "null");
    core_renderer_set_media_callback(nullptr, tell, nullptr);  // nothing happens
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(),
                                       []() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
                                           return fail("no card in this test");
                                       });
    TandraRenderer* renderer = handle.get();
    EXPECT_EQ(take(core_renderer_media_status(renderer, "not an id")), "{}");
    EXPECT_EQ(take(core_renderer_media_status(renderer, "01000000-0000-0000-0000-000000000000")),
              "null");

    static char first[] = "first";
    static char second[] = "second";
    told.clear();
    core_renderer_set_media_callback(renderer, tell, first);
    core_renderer_set_media_callback(renderer, tell, second);
    core_renderer_set_live_size_callback(renderer, tell, first);
    const Uuid clip{{1}};
    clock::call_source_callback(*renderer->state->media_callback.strict(), clip);
    clock::call_source_callback(*renderer->state->live_size_callback.strict(), clip);
    core_renderer_set_media_callback(renderer, nullptr, nullptr);
    clock::call_source_callback(*renderer->state->media_callback.strict(), clip);
    free_renderer_handle(std::move(handle));
    EXPECT_EQ(told, (std::vector<std::string>{"second 01000000-0000-0000-0000-000000000000",
                                              "first 01000000-0000-0000-0000-000000000000"}));
}

}  // namespace
}  // namespace tandra

// The media status and the two callback slots through the C interface.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock/media_link.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

using namespace ffi_testing;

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

const std::string clip_id = "0192f3a0-7a5e-7000-8000-0000000000c1";
const std::string empty_clip_id = "0192f3a0-7a5e-7000-8000-0000000000c2";
const std::string caption_id = "0192f3a0-7a5e-7000-8000-0000000000c3";
const std::string gone_id = "0192f3a0-7a5e-7000-8000-0000000000c4";

// A media control request is checked against the collection, then its seek, its item and its
// action go to the players in that order; every refused request says why and sends nothing.
struct ControlCase {
    std::string source;
    const char* request;
    std::string answer;  // the whole answer
    std::vector<render::MediaCommand> sent;
};

TEST(CMediaEntries, MediaControlSendsTheRequestsCommandsOrSaysWhyNot) {
    CoreHandle core = open_in_memory();
    commit(core, create_source(clip_id, "tandra.media", "Clip") + "," +
                     R"({"cmd":"set_property","node":")" + clip_id +
                     R"(","key":"file","value":{"t":"path","v":"/clips/one.mkv"}},)" +
                     create_source(empty_clip_id, "tandra.media", "Empty") + "," +
                     create_source(caption_id, "tandra.text", "Caption"));
    auto handle = make_renderer_handle(std::make_shared<clock::SystemTickClock>(),
                                       []() -> Result<std::unique_ptr<clock::ProgramRenderer>> {
                                           return fail("no card in this test");
                                       });
    TandraRenderer* renderer = handle.get();
    EXPECT_EQ(take(core_media_control(renderer, core.get(), clip_id.c_str(), "{}")),
              R"({"error":"the GPU preview isn't running"})");
    auto [sender, receiver] = make_channel<render::AddressedMediaCommand>(16);
    renderer->media_commands = std::move(sender);
    using Tag = render::MediaCommandTag;
    const std::string answered = R"({"action":null,"item":null,"seek_ms":null,"source":")";
    const std::vector<ControlCase> cases = {
        {clip_id, nullptr, answered + clip_id + R"(","status":null})", {{Tag::toggle, 0}}},
        {clip_id, "not json", answered + clip_id + R"(","status":null})", {{Tag::toggle, 0}}},
        {clip_id,
         R"({"action":"pause"})",
         R"({"action":"pause","item":null,"seek_ms":null,"source":")" + clip_id +
             R"(","status":null})",
         {{Tag::pause, 0}}},
        {clip_id,
         R"({"action":"play","seek_ms":1500,"item":0})",
         R"({"action":"play","item":0,"seek_ms":1500,"source":")" + clip_id + R"(","status":null})",
         {{Tag::seek, 1500}, {Tag::jump, 0}, {Tag::play, 0}}},
        {clip_id,
         R"({"seek_ms":250,"action":7})",
         R"({"action":null,"item":null,"seek_ms":250,"source":")" + clip_id + R"(","status":null})",
         {{Tag::seek, 250}}},
        // A seek that is no whole number of milliseconds is no seek: the toggle is sent.
        {clip_id, R"({"seek_ms":-5})", answered + clip_id + R"(","status":null})",
         {{Tag::toggle, 0}}},
        {clip_id, R"({"seek_ms":1.5})", answered + clip_id + R"(","status":null})",
         {{Tag::toggle, 0}}},
        {clip_id, R"({"item":"0"})", answered + clip_id + R"(","status":null})",
         {{Tag::toggle, 0}}},
        {clip_id,
         R"({"action":"Pause"})",
         R"({"error":"action is play, pause, toggle, restart, stop, next or previous, not Pause"})",
         {}},
        {clip_id,
         R"({"action":"next"})",
         R"({"error":"only a playlist has a next or previous item"})",
         {}},
        {clip_id, R"({"item":1})", R"({"error":"that playlist has no item 1"})", {}},
        {empty_clip_id, "{}", R"({"error":"that media source has no file chosen"})", {}},
        {caption_id, "{}", R"({"error":"that source isn't a media source"})", {}},
        {gone_id, "{}", R"({"error":"that source is gone"})", {}},
        {"not an id", "{}", R"({"error":"bad arguments"})", {}},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(std::string(c.request ? c.request : "null") + " to " + c.source);
        EXPECT_EQ(take(core_media_control(renderer, core.get(), c.source.c_str(), c.request)),
                  c.answer);
        std::vector<render::MediaCommand> sent;
        while (auto received = receiver.try_recv()) {
            EXPECT_EQ(uuid_text(received->source), c.source);
            sent.push_back(received->command);
        }
        EXPECT_EQ(sent, c.sent);
    }
    EXPECT_EQ(take(core_media_control(nullptr, core.get(), clip_id.c_str(), "{}")),
              R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_media_control(renderer, nullptr, clip_id.c_str(), "{}")),
              R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_media_control(renderer, core.get(), nullptr, "{}")),
              R"({"error":"bad arguments"})");
    free_renderer_handle(std::move(handle));
}

}  // namespace
}  // namespace tandra

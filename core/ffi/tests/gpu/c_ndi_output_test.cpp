// NDI output through the C interface: without a runtime every entry says what to install; with
// the recording runtime the tests build, the program's pictures go out on the clock's ticks under
// the sender's name, and the status and stop answers count them. The old and the new name of an
// entry give one answer.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "render/frame/program/tests/frames/colour_clips.h"
#include "ffi/tandra_core.h"
#include "media/test_media/test_media.h"
#include "output/ndi/tests/fixture/recording_runtime.h"
#include "render/sources/ndi_runtime/ndi_runtime_abi.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using ffi_testing::take;

struct FreeRenderer {
    void operator()(TandraRenderer* renderer) const { core_renderer_free(renderer); }
};
using Renderer = std::unique_ptr<TandraRenderer, FreeRenderer>;

std::string error_text(std::string_view text) {
    return "{\"error\":\"" + std::string(text) + "\"}";
}

TEST(CNdiOutput, WithoutARuntimeEveryEntrySaysWhatToInstall) {
    ASSERT_EQ(std::getenv("TANDRA_NDI_LIBRARY"), nullptr);
    const std::string missing = render::ndi_runtime_missing_text(render::ndi_runtime_probe());
    ASSERT_NE(missing.find("isn't installed"), std::string::npos) << missing;
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    Renderer renderer(core_renderer_new(nullptr));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(take(core_ndi_start(renderer.get(), core.get(), nullptr)), error_text(missing));
    EXPECT_EQ(take(core_ndi_output_start(core.get(), renderer.get(), nullptr)),
              error_text(missing));
    EXPECT_EQ(take(core_ndi_stop(renderer.get())), R"({"error":"NDI output is off"})");
    EXPECT_EQ(take(core_ndi_status(renderer.get())), "null");
    const std::string runtime = take(core_ndi_runtime());
    EXPECT_NE(runtime.find(R"("available":false)"), std::string::npos) << runtime;
    EXPECT_NE(runtime.find("\"message\":\"" + missing + "\""), std::string::npos) << runtime;
    EXPECT_NE(runtime.find(R"("error":"libndi.so.6 isn't installed")"), std::string::npos)
        << runtime;
    EXPECT_NE(runtime.find(R"("trademark":"NDI® is a registered trademark of Vizrt NDI AB.")"),
              std::string::npos);
    EXPECT_EQ(take(core_ndi_runtime_status()), runtime) << "the dialogs' name answers the same";
    EXPECT_EQ(take(core_ndi_find_sources(60000)), "[]");
    EXPECT_EQ(take(core_ndi_sources(60000)), "[]");
    // Refusals of the arguments come first, under both names.
    EXPECT_EQ(take(core_ndi_start(nullptr, core.get(), nullptr)), R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_ndi_output_start(core.get(), nullptr, nullptr)),
              R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_ndi_start(renderer.get(), core.get(), "{\"name\": 3}")).rfind(
                  R"({"error":"bad NDI settings: )", 0),
              0u);
    EXPECT_EQ(take(core_ndi_stop(nullptr)), R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_ndi_status(nullptr)), "null");
}

RecordingNdiRecord& record() {
    void* library = dlopen(TANDRA_NDI_RECORDING_RUNTIME, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(library, nullptr) << "the runtime was not loaded";
    auto find = reinterpret_cast<RecordingNdiRecordFn>(dlsym(library, "recording_ndi_record"));
    return *find();
}

// Run alone, in a child process whose runtime look-up finds the recording runtime.
TEST(CNdiOutput, DISABLED_TheProgramGoesOutOnTheClocksTicks) {
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    Renderer renderer(core_renderer_new(nullptr));
    ASSERT_NE(renderer, nullptr);
    const std::string started =
        take(core_ndi_start(renderer.get(), core.get(), R"({"name":"  Desk  "})"));
    ASSERT_EQ(started.rfind(R"({"height":)", 0), 0u) << started;
    EXPECT_NE(started.find(R"("name":"Desk","ok":true)"), std::string::npos) << started;
    // The old name refuses a second start as the new one does.
    EXPECT_EQ(take(core_ndi_output_start(core.get(), renderer.get(), nullptr)),
              R"({"error":"NDI® output is already on"})");
    EXPECT_EQ(take(core_ndi_start(renderer.get(), core.get(), nullptr)),
              R"({"error":"NDI® output is already on"})");
    const bool sent = poll_until([] { return record().video_count >= 3; });
    ASSERT_TRUE(sent) << "pictures sent: " << record().video_count;
    ASSERT_GE(record().sender_count, 1);
    EXPECT_STREQ(record().senders[0].name, "Desk");
    for (int i = 0; i < 3; ++i) {
        const RecordedVideo& video = record().videos[i];
        const std::string size = std::to_string(video.xres) + "x" + std::to_string(video.yres);
        EXPECT_NE(started.find("\"height\":" + std::to_string(video.yres)), std::string::npos)
            << size << " " << started;
        EXPECT_NE(started.find("\"width\":" + std::to_string(video.xres)), std::string::npos)
            << size << " " << started;
        EXPECT_EQ(video.sender, 0);
    }
    const std::string status = take(core_ndi_status(renderer.get()));
    EXPECT_NE(status.find(R"("name":"Desk","on":true)"), std::string::npos) << status;
    const std::string stopped = take(core_ndi_stop(renderer.get()));
    EXPECT_EQ(stopped.rfind(R"({"dropped":)", 0), 0u) << stopped;
    EXPECT_EQ(stopped.find(R"("frames":0})"), std::string::npos) << stopped;
    EXPECT_EQ(take(core_ndi_status(renderer.get())), "null");
    EXPECT_FALSE(record().senders[0].alive);
    std::printf("ndi road: ok\n");
}

TEST(CNdiOutput, WithARuntimeTheProgramGoesOutOnTheClocksTicks) {
    ffi_testing::ScopedEnv runtime("TANDRA_NDI_LIBRARY", TANDRA_NDI_RECORDING_RUNTIME);
    const ffi_testing::ChildRun run =
        ffi_testing::run_test_alone("CNdiOutput.DISABLED_TheProgramGoesOutOnTheClocksTicks");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ndi road: ok"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ndi: sending \"Desk\" ("), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ndi: stopped sending \"Desk\" ("), std::string::npos) << run.output;
}

// Run alone, in a child process whose runtime look-up finds the recording runtime.
TEST(CNdiOutput, DISABLED_ASourceSendsOnItsOwn) {
    using namespace ffi_testing;
    using namespace clip_testing;
    TestFolder folder;
    const std::string clip = (folder.path() / "red.mkv").string();
    ClipColour long_red = clip_red;
    long_red.frames = 250;
    write_colour_clip(clip, {long_red});
    CoreHandle core = open_in_memory();
    const std::string clip_id = "0192f3a0-7a5e-7000-8000-0000000000e1";
    const std::string canvas = first_id(core, "canvases");
    const std::string program = first_id(core, "scenes");
    commit(core, create_source(clip_id, "tandra.media", "Clip") + "," +
                     R"({"cmd":"set_property","node":")" + clip_id +
                     R"(","key":"file","value":{"t":"path","v":")" + clip + R"("}},)" +
                     R"({"cmd":"set_property","node":")" + clip_id +
                     R"(","key":"ndi_send","value":{"t":"text","v":"video"}},)" +
                     add_item(program, canvas, source_item("0192f3a0-7a5e-7000-8000-0000000000e2",
                                                           clip_id)));
    // The runtime is looked up (and the record found) before the clock makes the sender.
    const std::string runtime = take(core_ndi_runtime());
    ASSERT_NE(runtime.find(R"("available":true)"), std::string::npos) << runtime;
    Renderer renderer(core_renderer_new(nullptr));
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(core_renderer_want(renderer.get(), core.get(), 0, 64, 36), 1);
    // No program output runs: the source's sender is made and sent its pictures all the same.
    const bool sent = poll_until([] { return record().video_count >= 3; });
    ASSERT_TRUE(sent) << "pictures sent: " << record().video_count << "; "
                      << core_renderer_last_error(renderer.get());
    ASSERT_GE(record().sender_count, 1);
    EXPECT_STREQ(record().senders[0].name, "Tandra Studio - Clip");
    const RecordedVideo& video = record().videos[0];
    EXPECT_EQ(video.sender, 0);
    EXPECT_GT(video.xres, 0);
    EXPECT_EQ(video.xres % 2, 0);
    // A media source keeps its transparency: its own size fits the canvas, so it goes out as is.
    EXPECT_EQ(video.four_cc, render::ndi_abi::four_cc_rgba);
    const std::string status = take(core_ndi_status(renderer.get()));
    EXPECT_EQ(status.rfind(R"({"on":false,"sources":[{"connections":0,"frames":)", 0), 0u)
        << status;
    EXPECT_NE(status.find(R"("mode":"video","name":"Tandra Studio - Clip","sound":"always",)"
                          R"("source":")" + clip_id + "\"}]}"),
              std::string::npos)
        << status;
    // Switched off, the sender goes.
    commit(core, R"({"cmd":"set_property","node":")" + clip_id +
                     R"(","key":"ndi_send","value":{"t":"text","v":"off"}})");
    EXPECT_TRUE(poll_until([] { return !record().senders[0].alive; }));
    EXPECT_EQ(take(core_ndi_status(renderer.get())), "null");
    std::printf("ndi source: ok\n");
}

TEST(CNdiOutput, WithARuntimeASourceSendsOnItsOwnWithoutTheProgramOutput) {
    ffi_testing::ScopedEnv runtime("TANDRA_NDI_LIBRARY", TANDRA_NDI_RECORDING_RUNTIME);
    const ffi_testing::ChildRun run =
        ffi_testing::run_test_alone("CNdiOutput.DISABLED_ASourceSendsOnItsOwn");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ndi source: ok"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ndi: sending \"Tandra Studio - Clip\" (picture)"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("ndi: stopped sending \"Tandra Studio - Clip\""),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace tandra

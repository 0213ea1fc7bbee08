// A collection of seven display captures, two of them on air, opened again and again through the
// C interface under an Xvfb the test starts, as the studio opens the collection it last had. Every
// capture opens on a worker of its own at the same time, each with its own X connection. A program
// of its own: any other test's X connection that had used an extension would keep libXext's
// shared list alive and hide a fault in how the captures' connections come and go.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "ffi/tandra_core.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/records/layers/item_content.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/poll_until.h"
#include "testing/xvfb_server.h"
#include "tests/c_interface_support.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace tandra {
namespace {

using namespace tandra::ffi_testing;

constexpr uint32_t width = 64;
constexpr uint32_t height = 36;
// The colour the test paints the desktop, as 0xRRGGBB and as the frame's bytes (blue first).
constexpr unsigned long desktop_colour = 0x2288CC;
constexpr std::array<uint8_t, 4> desktop_bgra{0xCC, 0x88, 0x22, 255};

// Seven display captures: on air, one of the whole desktop ("screen", Xvfb's one monitor) under
// one of a display this desktop lacks, as in a collection made on another machine, whose capture
// tries again every two seconds; five more in another scene, of either display.
ModelState seven_display_captures() {
    using namespace tandra::testing;
    ModelState state = new_collection(width, height, 30, "On air");
    const Uuid on_air = state.program.begin()->second;
    const Uuid elsewhere = add_scene(state, "Elsewhere");
    const auto capture = [&](const std::string& name, const std::string& display, const Uuid& scene) {
        const Uuid source = add_source(state, name, "tandra.display_capture");
        set_source_property(state, source, "display", Value(PropertyText{display}));
        add_layer(state, scene, item_contents::Source{source});
    };
    capture("Desktop", "screen", on_air);
    capture("Other machine's display", "DISPLAY2", on_air);
    for (int i = 0; i < 5; ++i) {
        capture("Capture " + std::to_string(i + 3), i % 2 == 0 ? "screen" : "DISPLAY2", elsewhere);
    }
    return state;
}

bool near(const uint8_t* got, const std::array<uint8_t, 4>& want) {
    for (size_t i = 0; i < 4; ++i) {
        if (std::abs(int{got[i]} - int{want[i]}) > 8) {
            return false;
        }
    }
    return true;
}

TEST(DisplayCapturesOpen, ACollectionOfSevenDisplayCapturesOpensTwentyTimesInARowAndDraws) {
    testing::XvfbServer server;
    ASSERT_FALSE(server.name().empty()) << testing::XvfbServer::missing();
    ScopedEnv display("DISPLAY", server.name().c_str());
    ScopedEnv no_wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv x_session("XDG_SESSION_TYPE", "x11");
    {
        // The desktop in one colour. Plain requests only: this connection joins no extension's list.
        Display* painter = XOpenDisplay(server.name().c_str());
        ASSERT_NE(painter, nullptr);
        XSetWindowBackground(painter, DefaultRootWindow(painter), desktop_colour);
        XClearWindow(painter, DefaultRootWindow(painter));
        XCloseDisplay(painter);
    }
    ScratchFolder folder;
    write_file(folder.path() / collection_file_name, *serialize_collection(seven_display_captures(), "saved"));

    std::vector<uint8_t> frame(size_t{width} * height * 4);
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("opening " + std::to_string(round));
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        ASSERT_NE(core, nullptr);
        TandraRenderer* renderer = core_renderer_new(nullptr);
        ASSERT_NE(renderer, nullptr);
        core_renderer_set_cpu_frames(renderer, 1);
        ASSERT_EQ(core_renderer_want(renderer, core.get(), 0, width, height), 1);
        // Program frames, as the preview takes them, until the desktop's capture shows.
        const bool shown = poll_until([&] {
            return core_frame_copy_main(renderer, core.get(), width, height, frame.data(),
                                        frame.size()) == 0 &&
                   near(frame.data(), desktop_bgra) && near(&frame[frame.size() - 4], desktop_bgra);
        });
        core_renderer_free(renderer);
        ASSERT_TRUE(shown) << "the program shows bgra(" << int{frame[0]} << "," << int{frame[1]}
                           << "," << int{frame[2]} << "," << int{frame[3]} << ")";
    }
}

}  // namespace
}  // namespace tandra

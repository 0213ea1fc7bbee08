#pragma once
// A collection with three pictures for the previews' tests: the program is red on the main
// canvas, the blue scene waits in the studio-mode preview, and the vertical canvas is pinned to
// the green scene, whose layer is on that canvas.

#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra::ffi_testing {

inline constexpr const char* vertical_canvas = "0192f3a0-7a5e-7000-8000-00000000b001";

// A colour source and a full-canvas layer of it in `scene` on `canvas`.
inline std::string filled(const std::string& scene, const std::string& canvas,
                          const std::string& source, const std::string& layer, const char* name,
                          const char* rgb) {
    return create_source(source, "tandra.color", name) + R"(,{"cmd":"set_property","node":")" +
           source + R"(","key":"color","value":{"t":"color","v":{)" + rgb + R"(,"a":1}}},)" +
           add_item(scene, canvas, source_item(layer, source));
}

struct ThreePictures {
    CoreHandle core = open_in_memory();
    TandraRenderer* renderer = core_renderer_new(nullptr);
    std::string canvas = first_id(core, "canvases");
    std::string scene = first_id(core, "scenes");
    const std::string blue_scene = "0192f3a0-7a5e-7000-8000-00000000b002";
    const std::string green_scene = "0192f3a0-7a5e-7000-8000-00000000b003";

    ThreePictures() {
        commit(
            core,
            R"({"cmd":"add_canvas","id":")" + std::string(vertical_canvas) +
                R"(","role":"vertical","resolution":[36,64],"fps":{"num":30,"den":1}},)" +
                create_scene(blue_scene, "Blue") + "," + create_scene(green_scene, "Green") +
                R"(,{"cmd":"create_layout","scene":")" + green_scene + R"(","canvas":")" +
                vertical_canvas + R"(","from":{"kind":"empty"}},)" +
                filled(scene, canvas, "0192f3a0-7a5e-7000-8000-00000000b004",
                       "0192f3a0-7a5e-7000-8000-00000000b005", "Red fill", R"("r":1,"g":0,"b":0)") +
                "," +
                filled(blue_scene, canvas, "0192f3a0-7a5e-7000-8000-00000000b006",
                       "0192f3a0-7a5e-7000-8000-00000000b007", "Blue fill",
                       R"("r":0,"g":0,"b":1)") +
                "," +
                filled(green_scene, vertical_canvas, "0192f3a0-7a5e-7000-8000-00000000b008",
                       "0192f3a0-7a5e-7000-8000-00000000b009", "Green fill",
                       R"("r":0,"g":1,"b":0)") +
                R"(,{"cmd":"set_canvas_program","canvas":")" + vertical_canvas +
                R"(","program":{"kind":"pinned","scene":")" + green_scene + R"("}})" +
                R"(,{"cmd":"set_preview","scene":")" + blue_scene + R"("})");
        core_renderer_set_cpu_frames(renderer, 1);
        // The main want links the collection to the renderer's clock.
        EXPECT_EQ(core_renderer_want(renderer, core.get(), 0, 64, 36), 1);
    }
    ~ThreePictures() { core_renderer_free(renderer); }
};

}  // namespace tandra::ffi_testing

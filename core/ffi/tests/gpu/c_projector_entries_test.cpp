// The projector window's entry points and the NDI start through the C interface, on renderer
// handles of their own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ffi/tandra_core.h"

namespace tandra {
namespace {

std::string take(char* answer) {
    std::string text = answer == nullptr ? "(null)" : answer;
    core_free_string(answer);
    return text;
}

// The id of the one scene of a new collection, from its state.
std::string first_scene_id(TandraCore* core) {
    const std::string state = take(core_state(core));
    const size_t scenes = state.find("\"scenes\"");
    const size_t id = state.find("\"id\":\"", scenes);
    return state.substr(id + 6, 36);
}

struct Handles {
    Handles() : core(core_open(nullptr, nullptr)), renderer(core_renderer_new(nullptr)) {}
    ~Handles() {
        core_renderer_free(renderer);
        core_close(core);
    }
    TandraCore* core;
    TandraRenderer* renderer;
};

void no_picture_yet(void*, uint32_t) {}

TEST(CProjectorEntries, OnlyATargetThatFitsOpensAProjectorAndUsesUpAnId) {
    Handles h;
    ASSERT_NE(h.core, nullptr);
    const std::string scene = first_scene_id(h.core);
    const uint32_t first = core_projector_open(h.renderer, h.core, 0, nullptr, no_picture_yet, &h);
    ASSERT_NE(first, 0u);
    struct Refused {
        const char* name;
        TandraRenderer* renderer;
        TandraCore* core;
        int32_t kind;
        const char* target;
    };
    const Refused refused[] = {
        {"no renderer", nullptr, h.core, 0, nullptr},
        {"no core", h.renderer, nullptr, 0, nullptr},
        {"an unknown kind", h.renderer, h.core, 4, nullptr},
        {"a scene without an id", h.renderer, h.core, 2, nullptr},
        {"a scene that does not exist", h.renderer, h.core, 2,
         "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"},
        {"a scene id that is no UUID", h.renderer, h.core, 2, "Scene"},
        {"a scene's id as a source", h.renderer, h.core, 3, scene.c_str()},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(core_projector_open(r.renderer, r.core, r.kind, r.target, nullptr, nullptr), 0u)
            << r.name;
    }
    // The refused opens used no id.
    EXPECT_EQ(core_projector_open(h.renderer, h.core, 2, scene.c_str(), nullptr, nullptr),
              first + 1);
    const std::string braced = "{" + scene + "}";
    EXPECT_EQ(core_projector_open(h.renderer, h.core, 2, braced.c_str(), nullptr, nullptr),
              first + 2);
    EXPECT_EQ(core_projector_open(h.renderer, h.core, 1, nullptr, nullptr, nullptr), first + 3);
}

TEST(CProjectorEntries, AnOpenProjectorHasNoPictureUntilOneIsRendered) {
    Handles h;
    const uint32_t id = core_projector_open(h.renderer, h.core, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(id, 0u);
    core_projector_resize(h.renderer, id, 1280, 720);
    uint8_t buffer[16] = {};
    uint32_t width = 7;
    uint32_t height = 7;
    uint64_t frames = 7;
    EXPECT_EQ(core_projector_frame(h.renderer, id, buffer, sizeof buffer, &width, &height, &frames),
              1);
    EXPECT_EQ(width, 7u);  // no picture: the out values are left alone
    EXPECT_EQ(frames, 7u);
    EXPECT_EQ(take(core_projector_stats(h.renderer, id)),
              R"({"frames":0,"gone":false,"latency":{"frames":0,"max_ms":0.0,"mean_ms":null},)"
              R"("main_preview":{"frames":0,"max_ms":0.0,"mean_ms":null}})");

    core_projector_close(h.renderer, id);
    EXPECT_EQ(core_projector_frame(h.renderer, id, nullptr, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(take(core_projector_stats(h.renderer, id)), "null");
    core_projector_close(h.renderer, id);  // closed twice: ignored
    core_projector_resize(h.renderer, id, 10, 10);

    EXPECT_EQ(core_projector_frame(nullptr, id, nullptr, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(take(core_projector_stats(nullptr, id)), "null");
    core_projector_close(nullptr, id);
    core_projector_resize(nullptr, id, 10, 10);
}

TEST(CProjectorEntries, EachRendererKnowsOnlyItsOwnProjectors) {
    Handles h;
    const uint32_t id = core_projector_open(h.renderer, h.core, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(id, 0u);
    TandraRenderer* other = core_renderer_new(nullptr);
    EXPECT_EQ(core_projector_frame(other, id, nullptr, 0, nullptr, nullptr, nullptr), -1);
    core_renderer_free(other);
    // A renderer made after one was freed (perhaps at its address) starts with no projectors.
    TandraRenderer* first = core_renderer_new(nullptr);
    const uint32_t gone = core_projector_open(first, h.core, 1, nullptr, nullptr, nullptr);
    core_renderer_free(first);
    TandraRenderer* next = core_renderer_new(nullptr);
    EXPECT_EQ(core_projector_frame(next, gone, nullptr, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(take(core_projector_stats(next, gone)), "null");
    core_renderer_free(next);
    EXPECT_EQ(core_projector_frame(h.renderer, id, nullptr, 0, nullptr, nullptr, nullptr), 1);
}

TEST(CNdiOutputStart, SettingsAreCheckedBeforeTheSenderIsAskedFor) {
    Handles h;
    struct Case {
        const char* name;
        TandraCore* core;
        TandraRenderer* renderer;
        const char* settings;
        const char* answer;
    };
    const char* unavailable = R"({"error":"NDI output is not available on this system"})";
    const Case cases[] = {
        {"no core", nullptr, h.renderer, nullptr, R"({"error":"bad arguments"})"},
        {"no renderer", h.core, nullptr, nullptr, R"({"error":"bad arguments"})"},
        {"no settings take the defaults", h.core, h.renderer, nullptr, unavailable},
        {"blank settings take the defaults", h.core, h.renderer, " \n\t", unavailable},
        {"settings that are not UTF-8 take the defaults", h.core, h.renderer, "\xff{", unavailable},
        {"good settings", h.core, h.renderer, R"({"name":"Desk","audio":"tracks"})", unavailable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(take(core_ndi_output_start(c.core, c.renderer, c.settings)), c.answer) << c.name;
    }
    const std::string refused =
        take(core_ndi_output_start(h.core, h.renderer, R"({"audio":"all"})"));
    EXPECT_TRUE(refused.starts_with(R"({"error":"bad NDI settings: unknown variant `all`)"))
        << refused;
}

}  // namespace
}  // namespace tandra

#include "clock/draw_decision.h"

#include <gtest/gtest.h>

namespace tandra::clock {
namespace {

TEST(DrawDecision, PreviewWantFollowsTheHiddenRule) {
    EXPECT_EQ(preview_want({1280, 720}, false, false), (FrameSize{1280, 720}));
    EXPECT_EQ(preview_want({1280, 720}, true, false), (FrameSize{0, 0}));
    EXPECT_EQ(preview_want({1280, 720}, true, true), (FrameSize{16, 9}));
}

TEST(DrawDecision, DrawingSizesAndNeeds) {
    struct Case {
        const char* name;
        DrawInputs in;
        DrawDecision out;
    };
    const FrameSize canvas{1920, 1080};
    const Case cases[] = {
        {"nothing wanted", {{0, 0}, PreviewNeed::no_want, {}, {}, {}, false, false, false, canvas},
         {false, canvas, false, false}},
        {"idle preview", {{1280, 720}, PreviewNeed::idle, {}, {}, {}, false, false, false, canvas},
         {false, {1280, 720}, false, false}},
        {"preview at its size",
         {{1280, 720}, PreviewNeed::draw, {}, {}, {}, false, false, false, canvas},
         {true, {1280, 720}, true, false}},
        {"canvas width 0 draws at the want",
         {{1280, 720}, PreviewNeed::draw, {}, {}, {}, false, false, false, {0, 1080}},
         {true, {1280, 720}, true, false}},
        {"a projector takes the canvas size",
         {{1280, 720}, PreviewNeed::draw, {}, {}, {}, true, false, false, canvas},
         {true, canvas, true, false}},
        {"first due output size",
         {{1280, 720}, PreviewNeed::draw, {{1920, 1080}, {1280, 720}}, {}, {}, false, false, false,
          canvas},
         {true, {1920, 1080}, true, true}},
        {"camera size",
         {{1280, 720}, PreviewNeed::idle, {}, FrameSize{640, 360}, {}, false, false, false, canvas},
         {true, {640, 360}, false, true}},
        {"NDI program size",
         {{1280, 720}, PreviewNeed::idle, {}, {}, FrameSize{1920, 1080}, false, false, false,
          canvas},
         {true, {1920, 1080}, false, true}},
        {"hidden preview for an NDI sender",
         {{16, 9}, PreviewNeed::draw, {}, {}, {}, false, false, false, canvas},
         {true, {16, 9}, true, false}},
        {"interaction", {{0, 0}, PreviewNeed::no_want, {}, {}, {}, false, true, false, canvas},
         {true, canvas, false, false}},
        {"recent interaction", {{0, 0}, PreviewNeed::no_want, {}, {}, {}, false, false, true, canvas},
         {true, canvas, false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decide_main_draw(c.in), c.out) << c.name;
    }
}

TEST(DrawDecision, PreviewNeedAsksInOrder) {
    const FrameSize want{1280, 720};
    EXPECT_EQ(preview_need({0, 720}, {false, true, true, true}, false, 0), PreviewNeed::no_want);
    EXPECT_EQ(preview_need(want, {false, true, false, false}, false, 1), PreviewNeed::draw);
    EXPECT_EQ(preview_need(want, {false, false, true, false}, false, 1), PreviewNeed::draw);
    EXPECT_EQ(preview_need(want, {false, false, false, false}, false, 1), PreviewNeed::idle);
    EXPECT_EQ(preview_need(want, {false, false, false, true}, false, 1), PreviewNeed::draw);
    // Reduced previews look only on every sixth frame.
    EXPECT_EQ(preview_need(want, {false, true, false, false}, true, 5), PreviewNeed::idle);
    EXPECT_EQ(preview_need(want, {false, true, false, false}, true, 6), PreviewNeed::draw);
}

TEST(DrawDecision, Renditions) {
    struct Case {
        const char* name;
        FrameSize drawing;
        bool outputs_due;
        std::optional<FrameSize> ndi;
        std::vector<TextureRequest> requests;
        Renditions out;
    };
    const FrameSize full{1920, 1080};
    const Case cases[] = {
        {"ladder of five",
         full,
         true,
         {},
         {{2, {full, {1280, 720}, {852, 480}, {640, 360}, {426, 240}, {256, 144}}}},
         {true, {{1280, 720}, {852, 480}, {640, 360}, {426, 240}}}},
        {"mode 2 at the drawing size needs no full frame",
         full,
         true,
         {},
         {{2, {full, {1280, 720}}}},
         {false, {{1280, 720}}}},
        {"odd and repeated sizes are left out",
         full,
         true,
         {},
         {{2, {full, {1280, 720}, {853, 480}, {0, 360}}}, {2, {full, {1280, 720}}}},
         {false, {{1280, 720}}}},
        {"another mode wants the full frame", full, true, {}, {{1, {full}}}, {true, {}}},
        {"no request wants the full frame", full, true, {}, {}, {true, {}}},
        {"odd drawing size", {1279, 720}, true, {}, {{2, {{1279, 720}, {640, 360}}}}, {false, {}}},
        {"no outputs, NDI at the size", full, false, full, {}, {true, {}}},
        {"no outputs, NDI elsewhere", full, false, FrameSize{1280, 720}, {}, {false, {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_renditions(c.drawing, c.outputs_due, c.ndi, c.requests), c.out)
            << c.name;
    }
}

}  // namespace
}  // namespace tandra::clock

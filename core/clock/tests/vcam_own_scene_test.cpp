// The virtual camera showing a scene of its own: a still scene is drawn once and its picture sent
// again on every tick until the collection changes or the renderer says its own side changed, a
// moving one is drawn every tick, a picture of the wrong length or a failed drawing sends
// nothing, the program never reaches the camera meanwhile, and once the own scene is gone the
// camera shows the program again.

#include "clock/delivery/vcam_own_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock/clock_tick.h"
#include "tests/clock_fakes.h"
#include "tests/output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::fresh_pacing;

class KeptCamera final : public VcamControl {
  public:
    bool failed() override { return false; }
    void write(SharedPicture picture) override { written.push_back(std::move(picture)); }
    std::vector<SharedPicture> written;
};

const Uuid own_scene{{0x51}};

struct CameraRig : ClockRig {
    CameraRig() {
        link();  // the main preview wants 64 x 36: the program is drawn every changed tick
        auto slot = shared.vcam.lenient();
        slot->on = true;
        slot->control = camera;
        slot->width = 32;
        slot->height = 18;
        feed->snapshot.vcam_scene = VcamOwnScene{Uuid{{0x50}}, own_scene, false};
        pacing = fresh_pacing(clock);
    }
    void tick() { run_clock_tick(shared, pacing, clock); }
    std::shared_ptr<KeptCamera> camera = std::make_shared<KeptCamera>();
    ClockPacing pacing;
};

TEST(VcamOwnScene, AStillOwnSceneIsDrawnOnceAndSentAgainAMovingOneEveryTick) {
    struct Case {
        const char* name;
        bool moving;
        size_t drawings;  // over three ticks
    };
    const Case cases[] = {{"still", false, 1}, {"moving", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig rig;
        rig.feed->snapshot.vcam_scene->moving = c.moving;
        for (int i = 0; i < 3; ++i) {
            rig.tick();
        }
        EXPECT_EQ(rig.renderer->scenes_drawn, std::vector<Uuid>(c.drawings, own_scene));
        ASSERT_EQ(rig.camera->written.size(), 3u);
        for (const SharedPicture& picture : rig.camera->written) {
            EXPECT_EQ(picture->size(), 32u * 18 * 2);
        }
        EXPECT_EQ(rig.camera->written[1] == rig.camera->written[0], !c.moving);
        EXPECT_EQ(rig.shared.stats.lenient()->vcam_renders, c.drawings);
        // The program was drawn for the preview only, never at the camera's size.
        for (const FrameSize& size : rig.renderer->sizes_drawn) {
            EXPECT_EQ(size, (FrameSize{64, 36}));
        }
    }
}

// A still own scene whose renderer says its own side changed (a web page the scene keeps
// running painted) is drawn on the ticks it says so and on no other; the others send the last
// picture again.
TEST(VcamOwnScene, TheRenderersOwnCauseDrawsTheOwnSceneJustOnTheTicksItHolds) {
    CameraRig rig;
    rig.tick();
    ASSERT_EQ(rig.renderer->scenes_drawn.size(), 1u) << "the first tick shows the scene";
    const std::vector<bool> paints = {false, false, true, false, true, true, false};
    size_t wanted = 1;
    for (const bool painted : paints) {
        rig.renderer->own_cause =
            painted ? std::optional<std::string_view>("pending work") : std::nullopt;
        rig.tick();
        wanted += painted ? 1 : 0;
        EXPECT_EQ(rig.renderer->scenes_drawn.size(), wanted);
    }
    EXPECT_EQ(rig.camera->written.size(), 1 + paints.size()) << "every tick sends a picture";
}

TEST(VcamOwnScene, AWrongSizedOrFailedDrawingSendsNothingAndTheProgramComesBackWithoutIt) {
    struct Case {
        const char* name;
        std::optional<FrameSize> drawn_size;
        std::string failure;
    };
    const Case cases[] = {
        {"a picture of another size", FrameSize{34, 18}, ""},
        {"a failed drawing", std::nullopt, "the camera's scene could not be drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig rig;
        rig.renderer->scene_size = c.drawn_size;
        rig.renderer->scene_failure = c.failure;
        rig.tick();
        EXPECT_TRUE(rig.camera->written.empty());
        EXPECT_EQ(rig.shared.stats.lenient()->vcam_renders, 0u);
        if (!c.failure.empty()) {
            const std::optional<FirstFailure> first = rig.shared.supervisor.first_failure.get();
            ASSERT_TRUE(first.has_value());
            EXPECT_EQ(first->text, c.failure);
        }

        // The own scene deleted: the camera shows the program from the next tick.
        rig.feed->snapshot.vcam_scene.reset();
        rig.feed->snapshot.program_marker += 1;
        rig.tick();
        ASSERT_EQ(rig.camera->written.size(), 1u);
        EXPECT_EQ(rig.camera->written[0]->size(), 32u * 18 * 2);
    }
}

}  // namespace
}  // namespace tandra::clock

// The present thread on a scripted surface: what it counts on the way to its first picture,
// when it skips, how acquire trouble is told from failures that end presenting, a device lost
// before drawing or while recording, the test switch, the pictures it takes from the slots, and
// the owner's side: configuring, stopping once, and a drop that gives up waiting for a thread
// whose drawing hangs.

#include <atomic>
#include <deque>
#include <memory>

#include <gtest/gtest.h>

#include "render/card/presenters/presenter.h"
#include "tests/fake_target.h"

namespace tandra::present {
namespace {

using testing::eventually;
using testing::FakeTarget;
using testing::FakeWindow;

struct Rig {
    std::shared_ptr<std::optional<std::string>> loss =
        std::make_shared<std::optional<std::string>>();
    std::shared_ptr<std::mutex> loss_lock = std::make_shared<std::mutex>();
    std::shared_ptr<FakeTarget> target = std::make_shared<FakeTarget>();
    FakeWindow* window = nullptr;
    std::unique_ptr<Presenter> presenter;

    explicit Rig(std::optional<FailAfter> test = std::nullopt,
                 std::chrono::milliseconds drop_limit = presenter_drop_limit) {
        auto shared = std::make_shared<PresentShared>([loss = loss, lock = loss_lock] {
            std::lock_guard guard(*lock);
            return *loss;
        });
        auto owned = std::make_unique<FakeWindow>(target);
        window = owned.get();
        auto started = Presenter::start(shared, std::move(owned), 64, 36, test, drop_limit);
        EXPECT_TRUE(started) << started.error();
        presenter = std::move(*started);
    }
    PresentShared& shared() { return *presenter->shared(); }
    void lose(std::string text) {
        std::lock_guard guard(*loss_lock);
        *loss = std::move(text);
    }
    void show(uint32_t width = 64, uint32_t height = 36) {
        PresentView view = default_view(width, height, 64, 36);
        update_surface_view(shared(), view);
    }
    // Keeps the surface configured and the thread woken, as the clock does each tick.
    std::function<void()> tick() {
        return [this] {
            maintain_presenter(*presenter);
            request_redraw(shared());
        };
    }
};

AcquireResult outcome(AcquireOutcome kind) {
    AcquireResult result;
    result.outcome = kind;
    return result;
}

AcquireResult caught(std::optional<std::string> validation, std::optional<std::string> oom,
                     std::optional<std::string> internal) {
    AcquireResult result;
    result.outcome = AcquireOutcome::Validation;
    result.validation = std::move(validation);
    result.out_of_memory = std::move(oom);
    result.internal = std::move(internal);
    return result;
}

AcquireResult validation(std::string text) {
    return caught(std::move(text), std::nullopt, std::nullopt);
}

PresentPicture picture(uint32_t width) {
    PresentPicture made;
    made.width = width;
    return made;
}

TEST(PresentThread, AWindowOccludedAtEveryAcquireNeverPresents) {
    Rig rig;
    rig.target->script({}, outcome(AcquireOutcome::Occluded));
    rig.show();
    ASSERT_TRUE(eventually([&] { return read_stats(rig.shared()).occluded >= 3; }, rig.tick()));
    EXPECT_EQ(present_state(rig.shared()), PresentState::Nothing);
    EXPECT_TRUE(is_occluded(rig.shared()));
    EXPECT_EQ(folded_present_state(rig.shared()), 3);
    EXPECT_EQ(rig.target->count("record"), 0u);
    const std::string status = format_present_status(read_stats(rig.shared()));
    EXPECT_NE(status.find("the window not visible (occluded)"), std::string::npos) << status;
    EXPECT_EQ(status.find("presented"), std::string::npos) << status;
    rig.presenter->end();
    const PresentStats stats = read_stats(rig.shared());
    EXPECT_EQ(stats.occluded, rig.target->count("acquire"));
}

TEST(PresentThread, TheFirstPictureEndsTheCountsAndTheStateBecomesPresenting) {
    Rig rig;
    rig.target->script({outcome(AcquireOutcome::Timeout), outcome(AcquireOutcome::Outdated)},
                       outcome(AcquireOutcome::Success));
    rig.show();
    ASSERT_TRUE(eventually([&] { return presented_count(rig.shared()) >= 3; }, rig.tick()));
    rig.presenter->end();
    EXPECT_EQ(present_state(rig.shared()), PresentState::Presenting);
    EXPECT_EQ(folded_present_state(rig.shared()), 1);
    const PresentStats stats = read_stats(rig.shared());
    EXPECT_EQ(stats.presented, 1u);
    EXPECT_EQ(stats.timeouts, 1u);
    EXPECT_EQ(stats.outdated, 1u);
    EXPECT_EQ(stats.window_width, 64u);
    EXPECT_EQ(stats.surface_width, 64u);
    EXPECT_EQ(rig.target->count("present"), presented_count(rig.shared()));
    // Every drawn frame is recorded before it is presented.
    EXPECT_EQ(rig.target->count("record"), rig.target->count("present"));
}

TEST(PresentThread, AWakeUpWhileTheSurfaceIsNotAtTheWindowsSizeDrawsNothing) {
    Rig rig;
    rig.show(128, 72);  // configured at 64 x 36
    ASSERT_TRUE(eventually([&] { return read_stats(rig.shared()).window_width == 128; }));
    EXPECT_GE(read_stats(rig.shared()).not_at_size, 1u);
    EXPECT_EQ(rig.target->count("acquire"), 0u);
    const PresentStats skipped = read_stats(rig.shared());
    EXPECT_EQ(skipped.window_width, 128u);
    EXPECT_EQ(skipped.surface_width, 64u);
    // The clock configures it at the view's size; the next wake-up draws.
    EXPECT_FALSE(maintain_presenter(*rig.presenter));
    ASSERT_TRUE(eventually([&] { return presented_count(rig.shared()) >= 1; }));
    EXPECT_EQ(rig.window->configurations().back(), (std::array<uint32_t, 2>{128, 72}));
}

TEST(PresentThread, ValidationErrorsWithAFrameBetweenThemNeverFail) {
    Rig rig;
    rig.target->script({validation("a"), validation("b"), outcome(AcquireOutcome::Success),
                        validation("c"), validation("d")},
                       outcome(AcquireOutcome::Success));
    rig.show();
    ASSERT_TRUE(eventually([&] { return presented_count(rig.shared()) >= 2; }, rig.tick()));
    rig.presenter->end();
    EXPECT_EQ(present_state(rig.shared()), PresentState::Presenting);
    EXPECT_EQ(read_stats(rig.shared()).acquire_errors, 2u);  // counted before the first picture
    EXPECT_EQ(last_error(rig.shared()), "");
}

TEST(PresentThread, AcquireFailuresThatEndPresenting) {
    struct Case {
        const char* name;
        std::deque<AcquireResult> script;
        std::string error;
    };
    const Case cases[] = {
        {"three validation errors in a row",
         {validation("x\n y"), validation("x y"), validation("x  y")},
         "Validation: x y (3 times in a row)"},
        {"out of memory",
         {caught(std::nullopt, "no room", std::nullopt)},
         "Out of memory: no room"},
        {"an internal error stands for the validation text",
         {caught(std::nullopt, std::nullopt, "inner"), caught(std::nullopt, std::nullopt, "inner"),
          caught(std::nullopt, std::nullopt, "inner")},
         "Validation: inner (3 times in a row)"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.target->script(c.script, outcome(AcquireOutcome::Success));
        rig.show();
        ASSERT_TRUE(eventually([&] { return present_state(rig.shared()) == PresentState::Failed; },
                               rig.tick()))
            << c.name;
        EXPECT_EQ(last_error(rig.shared()), c.error) << c.name;
        EXPECT_EQ(rig.target->count("present"), 0u) << c.name;
        EXPECT_EQ(maintain_presenter(*rig.presenter), c.error) << c.name;
    }
}

TEST(PresentThread, AValidationOutcomeNoScopeCaughtFailsAtOnce) {
    Rig rig;
    rig.target->script({outcome(AcquireOutcome::Validation)}, outcome(AcquireOutcome::Success));
    rig.show();
    ASSERT_TRUE(eventually([&] { return present_state(rig.shared()) == PresentState::Failed; }));
    EXPECT_TRUE(last_error(rig.shared())
                    .starts_with("Device lost: the graphics driver lost the device while the "
                                 "preview was drawn on it ("))
        << last_error(rig.shared());
    EXPECT_EQ(rig.target->count("acquire"), 1u);
}

TEST(PresentThread, ADeviceLostWhileRecordingIsNeverSubmitted) {
    Rig rig;
    rig.target->script({}, outcome(AcquireOutcome::Success));
    rig.target->on_record = [&] { rig.lose("the driver reset"); };
    rig.show();
    ASSERT_TRUE(eventually([&] { return present_state(rig.shared()) == PresentState::Failed; }));
    EXPECT_EQ(last_error(rig.shared()),
              "Device lost: the driver reset; nothing more is presented on that device");
    EXPECT_EQ(rig.target->count("discard"), 1u);
    EXPECT_EQ(rig.target->count("present"), 0u);
}

TEST(PresentThread, ADeviceLostBeforeDrawingStopsThePresenterOnce) {
    Rig rig;
    rig.lose("gone");
    const std::string text = "Device lost: gone; nothing more is presented on that device";
    EXPECT_EQ(maintain_presenter(*rig.presenter), text);
    EXPECT_EQ(maintain_presenter(*rig.presenter), text);
    EXPECT_EQ(present_state(rig.shared()), PresentState::Failed);
    EXPECT_EQ(last_error(rig.shared()), text);
    EXPECT_TRUE(rig.presenter->end());
    EXPECT_EQ(rig.target->count("acquire"), 0u);
    // A new surface configuration is refused with the same text.
    EXPECT_EQ(configure_surface(*rig.presenter, 10, 10).error(), text);
}

TEST(PresentThread, StopSetTogetherWithAChangeEndsWithoutDrawing) {
    Rig rig;
    rig.target->set_gate(false);  // nothing runs until the stop is in place
    {
        std::lock_guard lock(rig.shared().state_lock);
        rig.shared().view = default_view(64, 36, 64, 36);
        rig.shared().changed = true;
        rig.shared().stop = true;
    }
    rig.shared().wake.notify_one();
    rig.target->set_gate(true);
    EXPECT_TRUE(rig.presenter->end());
    EXPECT_EQ(rig.target->count("acquire"), 0u);
    EXPECT_EQ(present_state(rig.shared()), PresentState::Nothing);  // a stop records nothing
}

TEST(PresentThread, StoppingTwiceRecordsTheFailureOnce) {
    Rig rig;
    stop_presenter(*rig.presenter, "first");
    stop_presenter(*rig.presenter, "second");
    EXPECT_EQ(last_error(rig.shared()), "first");
    EXPECT_EQ(present_state(rig.shared()), PresentState::Failed);
}

TEST(PresentThread, TheTestSwitchFailsThePresenterAfterItsDelay) {
    Rig rig(FailAfter{std::chrono::milliseconds(0), "VK_ERROR_DEVICE_LOST (injected for a test)"});
    rig.target->script({}, outcome(AcquireOutcome::Success));
    rig.show();
    // Only the poking thread wakes the present thread after its first picture.
    ASSERT_TRUE(eventually([&] { return present_state(rig.shared()) == PresentState::Failed; }));
    EXPECT_EQ(last_error(rig.shared()), "VK_ERROR_DEVICE_LOST (injected for a test)");
    EXPECT_EQ(presented_count(rig.shared()), 1u);
}

TEST(PresentThread, TheTestSwitchsThreadEndsWithThePresenterStillWithinItsDelay) {
    Rig rig(FailAfter{std::chrono::minutes(10), "injected"});
    rig.target->script({}, outcome(AcquireOutcome::Success));
    rig.show();
    ASSERT_TRUE(eventually([&] { return presented_count(rig.shared()) >= 1; }));
    const std::weak_ptr<PresentShared> shared = rig.presenter->shared();
    EXPECT_TRUE(rig.presenter->end());
    rig.presenter.reset();
    EXPECT_TRUE(shared.expired());  // no thread of the presenter's holds it any more
}

TEST(PresentThread, OnlyTheNewestOverlayIsUploadedAndANoneOverlayStaysAway) {
    Rig rig;
    rig.target->script({}, outcome(AcquireOutcome::Success));
    rig.show();
    ASSERT_TRUE(eventually([&] { return presented_count(rig.shared()) >= 1; }));
    rig.target->set_gate(false);
    request_redraw(rig.shared());
    // The thread is held at its next drawing: these land in the slots of the one after it.
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(rig.shared().state_lock);
        return !rig.shared().changed;
    }));
    set_overlay(rig.shared(), picture(1));
    set_overlay(rig.shared(), picture(2));
    set_underlay(rig.shared(), picture(5));
    rig.target->set_gate(true);
    ASSERT_TRUE(eventually([&] { return rig.target->count("overlay 2") == 1; }));
    EXPECT_EQ(rig.target->count("overlay 1"), 0u);
    EXPECT_EQ(rig.target->count("underlay 5"), 1u);
    set_overlay(rig.shared(), std::nullopt);
    set_underlay(rig.shared(), std::nullopt);
    const uint64_t before = presented_count(rig.shared());
    ASSERT_TRUE(eventually([&] { return presented_count(rig.shared()) >= before + 2; },
                           [&] { request_redraw(rig.shared()); }));
    EXPECT_GE(rig.target->count("overlay none"), 2u);  // dropped again at every drawing
    EXPECT_EQ(rig.target->count("underlay none"), 1u);
    EXPECT_EQ(rig.target->count("overlay 2"), 1u);
}

TEST(Presenter, TheClockConfiguresOnlyForARealSizeOrWhenAsked) {
    Rig rig;
    ASSERT_EQ(rig.window->configurations().size(), 1u);
    update_surface_view(rig.shared(), PresentView{});  // a zero size
    EXPECT_FALSE(maintain_presenter(*rig.presenter));
    EXPECT_EQ(rig.window->configurations().size(), 1u);
    PresentView view = default_view(64, 36, 64, 36);
    update_surface_view(rig.shared(), view);
    EXPECT_FALSE(maintain_presenter(*rig.presenter));
    EXPECT_EQ(rig.window->configurations().size(), 1u);  // already at that size
    rig.presenter->end();
    {
        std::lock_guard lock(rig.shared().state_lock);
        rig.shared().reconfigure = true;
    }
    EXPECT_FALSE(maintain_presenter(*rig.presenter));
    ASSERT_EQ(rig.window->configurations().size(), 2u);
    EXPECT_EQ(rig.window->configurations().back(), (std::array<uint32_t, 2>{64, 36}));
}

TEST(Presenter, ARefusedConfigurationFailsThePresenterAndIsNotTriedAgain) {
    Rig rig;
    rig.window->refuse = true;
    update_surface_view(rig.shared(), default_view(100, 100, 64, 36));
    const std::string text = "the window's surface can't be configured: the size is refused";
    EXPECT_EQ(maintain_presenter(*rig.presenter), text);
    EXPECT_EQ(maintain_presenter(*rig.presenter), text);
    EXPECT_EQ(rig.window->configurations().size(), 2u);
    EXPECT_EQ(present_state(rig.shared()), PresentState::Failed);
}

TEST(Presenter, ADropGivesUpOnAThreadWhoseDrawingHangsAndLetsItFinish) {
    Rig rig(std::nullopt, std::chrono::milliseconds(20));
    rig.target->script({}, outcome(AcquireOutcome::Success));
    rig.target->set_gate(false);
    rig.show();
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(rig.shared().state_lock);
        return !rig.shared().changed && rig.shared().configured_size;
    }));
    std::weak_ptr<PresentShared> shared = rig.presenter->shared();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(rig.presenter->end());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("[present] a presenter's thread has not ended after 20 ms; it is let go "
                        "and finishes on its own"),
              std::string::npos)
        << said;
    rig.presenter.reset();
    EXPECT_FALSE(shared.expired());  // the hung thread still holds it
    rig.target->set_gate(true);
    ASSERT_TRUE(eventually([&] { return shared.expired(); }));
}

TEST(PresentFeeders, TheSlotsKeepTheNewestAndAnEqualViewMarksNothing) {
    PresentShared shared(LossReader{});
    const PresentView view = default_view(10, 10, 4, 4);
    update_surface_view(shared, view);
    EXPECT_TRUE(std::exchange(shared.changed, false));
    update_surface_view(shared, view);
    EXPECT_FALSE(shared.changed);
    PresentView odd = view;
    odd.m[1] = std::numeric_limits<double>::quiet_NaN();
    update_surface_view(shared, odd);
    EXPECT_TRUE(std::exchange(shared.changed, false));
    update_surface_view(shared, odd);  // NaN never equals: stored again
    EXPECT_TRUE(std::exchange(shared.changed, false));

    set_overlay(shared, picture(1));
    set_overlay(shared, picture(2));
    ASSERT_TRUE(shared.overlay);
    EXPECT_EQ(shared.overlay->width, 2u);
    EXPECT_FALSE(shared.overlay_cleared);
    set_overlay(shared, std::nullopt);
    EXPECT_TRUE(shared.overlay_cleared);
    set_underlay(shared, std::nullopt);
    EXPECT_TRUE(std::holds_alternative<UnderlayCleared>(shared.underlay));

    auto first = std::make_shared<gpu::Owned<WGPUTexture>>();
    std::weak_ptr<gpu::Owned<WGPUTexture>> watched = first;
    hand_frame(shared, PresentFrame{std::move(first), 4, 4});
    hand_frame(shared, PresentFrame{std::make_shared<gpu::Owned<WGPUTexture>>(), 8, 8});
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(shared.frame->width, 8u);
}

}  // namespace
}  // namespace tandra::present

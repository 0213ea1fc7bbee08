#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "render/card/health/gpu_health.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

struct Listener {
    std::vector<std::string> lines;
    GpuHealth::Clock::time_point now{};
    GpuHealth health{[this](std::string_view line) { lines.emplace_back(line); },
                     [this] { return now; }};
};

TEST(GpuHealth, UncaughtErrorsBecomeSentencesAndAreCounted) {
    struct Case {
        gpu::ErrorKind kind;
        std::string line;
        uint64_t out_of_memory, frames_dropped, errors;
    };
    const Case cases[] = {
        {gpu::ErrorKind::OutOfMemory,
         "\ngraphics: the graphics card is out of memory (no room); this frame isn't sent and "
         "the last one stays up\n",
         1, 1, 0},
        {gpu::ErrorKind::Validation, "\ngraphics: GPU error: no room\n", 0, 0, 1},
        {gpu::ErrorKind::Internal, "\ngraphics: GPU internal error: no room\n", 0, 0, 1},
    };
    for (const Case& c : cases) {
        Listener l;
        l.health.note_gpu_error({c.kind, "no room"});
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_EQ(l.lines[0], c.line);
        EXPECT_EQ(l.health.out_of_memory(), c.out_of_memory);
        EXPECT_EQ(l.health.frames_dropped(), c.frames_dropped);
        EXPECT_EQ(l.health.errors(), c.errors);
    }
}

// One line in ten seconds; the next line says how many were held back, and the latest text is
// kept whether printed or not.
TEST(GpuHealth, MessagesAreRateLimitedToOneLineInTenSeconds) {
    Listener l;
    l.health.report_gpu_message("first");
    l.now += 9s;
    l.health.report_gpu_message("second");
    l.health.report_gpu_message("third");
    EXPECT_EQ(l.health.last_gpu_message(), "third");
    l.now += 1s;
    l.health.report_gpu_message("fourth");
    EXPECT_EQ(l.lines, (std::vector<std::string>{
                           "\ngraphics: first\n",
                           "\ngraphics: fourth (2 more GPU messages in the last 10 s)\n"}));
}

TEST(GpuHealth, TheFirstLossIsKeptAndPrintedOnce) {
    Listener l;
    l.health.note_device_lost({gpu::LossReason::Unknown, "reset"});
    l.health.note_device_lost({gpu::LossReason::Destroyed, "dropped"});
    EXPECT_EQ(l.health.loss_reason(), "the graphics driver lost the device (reset)");
    EXPECT_EQ(l.health.last_gpu_message(), "the device was closed (dropped)");
    EXPECT_EQ(l.lines, (std::vector<std::string>{
                           "graphics: DEVICE LOST: the graphics driver lost the device (reset); "
                           "nothing can be drawn on it again\n"}));
}

TEST(GpuHealth, UploadNotesCountAndSaySentences) {
    struct Case {
        std::function<void(GpuHealth&)> note;
        std::string message;
        std::function<uint64_t(const GpuHealth&)> counter;
    };
    auto oom = [](const GpuHealth& h) { return h.out_of_memory(); };
    auto errors = [](const GpuHealth& h) { return h.errors(); };
    auto left_out = [](const GpuHealth& h) { return h.left_out_pictures(); };
    auto smaller = [](const GpuHealth& h) { return h.smaller_pictures(); };
    const Case cases[] = {
        {[](GpuHealth& h) { h.note_out_of_memory("a video frame", 1920, 1080, 8294400); },
         "the graphics card is out of memory: a video frame (1920 x 1080, 7.9 MB) didn't fit", oom},
        {[](GpuHealth& h) { h.note_out_of_memory("a buffer", 0, 0, 3 * 1048576); },
         "the graphics card is out of memory: a buffer (3.0 MB) didn't fit", oom},
        {[](GpuHealth& h) { h.note_refused("an image", 640, 480, "bad format"); },
         "the graphics card refused an image (640 x 480): bad format", errors},
        {[](GpuHealth& h) { h.note_left_out_no_room("an image", 8000, 6000); },
         "an image (8000 x 6000) is left out: no room on the graphics card even at an eighth of "
         "its size",
         left_out},
        {[](GpuHealth& h) { h.note_left_out_refused("an image", 20, 10); },
         "an image (20 x 10) is left out: the graphics card refused it; everything else still "
         "draws",
         left_out},
        {[](GpuHealth& h) { h.note_shown_smaller("an image", 960, 540, 1920, 1080); },
         "an image is shown at 960 x 540 instead of 1920 x 1080 until there's room on the "
         "graphics card",
         smaller},
    };
    for (const Case& c : cases) {
        Listener l;
        c.note(l.health);
        EXPECT_EQ(l.health.last_gpu_message(), c.message);
        EXPECT_EQ(l.lines, (std::vector<std::string>{"\ngraphics: " + c.message + "\n"}));
        EXPECT_EQ(c.counter(l.health), 1u) << c.message;
    }
    Listener l;
    l.health.note_made_smaller("an image", 20000, 100, 8192);
    EXPECT_EQ(l.health.last_gpu_message(),
              "an image (20000 x 100) is bigger than the graphics card's largest picture (8192 x "
              "8192); it's made smaller to fit");
    EXPECT_EQ(l.health.out_of_memory() + l.health.errors() + l.health.left_out_pictures() +
                  l.health.smaller_pictures(),
              0u);
}

// Three held-back messages a second apart after a printed one; the next, ten seconds after the
// printed one, says 3 and 10 s.
TEST(GpuHealth, HeldBackMessagesAreCountedInTheNextLine) {
    Listener l;
    l.health.note_out_of_memory("a", 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        l.now += 1s;
        l.health.note_out_of_memory("b", 0, 0, 0);
    }
    l.now += 7s;
    l.health.report_gpu_message("next");
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[1], "\ngraphics: next (3 more GPU messages in the last 10 s)\n");
}

// A clock that reads earlier than the last print holds the message back instead of printing.
TEST(GpuHealth, AClockSteppingBackHoldsMessagesBack) {
    Listener l;
    l.now += 100s;
    l.health.report_gpu_message("first");
    l.now -= 50s;
    l.health.report_gpu_message("second");
    EXPECT_EQ(l.lines, (std::vector<std::string>{"\ngraphics: first\n"}));
    EXPECT_EQ(l.health.last_gpu_message(), "second");
}

TEST(GpuHealth, AHangIsLatchedUnlessTheDeviceWasLostFirst) {
    {
        Listener l;
        const std::string hang =
            "the GPU didn't finish a frame in 5.25 s (the graphics driver hung)";
        EXPECT_EQ(l.health.note_device_hung("a frame", 5s + 250ms), hang);
        EXPECT_EQ(l.health.note_device_hung("a frame", 9s),
                  hang);  // the first reason stays
        EXPECT_EQ(l.health.clone_shared_slot(), hang);
        EXPECT_EQ(l.health.last_gpu_message(), hang);
        EXPECT_EQ(l.lines, (std::vector<std::string>{"graphics: DEVICE HUNG: " + hang +
                                                     "; nothing more is drawn on it\n"}));
    }
    {
        Listener l;
        l.health.note_device_lost({gpu::LossReason::Unknown, "reset"});
        const std::string lost = "the graphics driver lost the device (reset)";
        EXPECT_EQ(l.health.note_device_hung("a frame", 5s), lost);
        EXPECT_EQ(l.health.clone_shared_slot(), lost);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_EQ(l.lines[0].rfind("graphics: DEVICE LOST: ", 0), 0u);
    }
}

}  // namespace
}  // namespace tandra::render

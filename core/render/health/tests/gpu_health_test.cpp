#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "render/health/gpu_health.h"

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

}  // namespace
}  // namespace tandra::render

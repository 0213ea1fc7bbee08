// A renderer retired for its lost device stops every target it presents into, each after a line
// that names the target and the loss.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "clock/supervisor/present_targets.h"

namespace tandra {
namespace {

// Keeps the targets it is asked to stop, in the order asked.
class TargetsRenderer final : public clock::ProgramRenderer {
  public:
    explicit TargetsRenderer(std::vector<uint32_t> numbers) : numbers_(std::move(numbers)) {}

    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        return fail("draws nothing");
    }
    std::vector<uint32_t> present_target_numbers() const override { return numbers_; }
    void stop_present_target(uint32_t number, const std::string& message) override {
        stopped.emplace_back(number, message);
    }

    std::vector<std::pair<uint32_t, std::string>> stopped;

  private:
    std::vector<uint32_t> numbers_;
};

TEST(PresentTargetsStop, EveryTargetStopsWithTheLossAfterALineNamingIt) {
    TargetsRenderer retired({0, 1001, 1, 2, 1012});
    std::vector<std::string> lines;
    stop_present_targets_after_device_loss(
        retired, "the card was reset", [&](std::string_view line) { lines.emplace_back(line); });
    const std::string message =
        "Device lost: the card was reset; nothing more is presented on that device";
    EXPECT_EQ(retired.stopped,
              (std::vector<std::pair<uint32_t, std::string>>{
                  {0, message}, {1001, message}, {1, message}, {2, message}, {1012, message}}));
    const auto line = [](std::string_view key) {
        return "[present] the " + std::string(key) +
               " preview stops presenting on the old graphics device (the card was reset)\n";
    };
    EXPECT_EQ(lines, (std::vector<std::string>{line("Main"), line("Projector(1)"), line("Vertical"),
                                               line("Studio"), line("Projector(12)")}));
}

TEST(PresentTargetsStop, ARendererWithoutTargetsWritesNothing) {
    TargetsRenderer retired({});
    std::vector<std::string> lines;
    stop_present_targets_after_device_loss(
        retired, "gone", [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(retired.stopped.empty());
}

}  // namespace
}  // namespace tandra

// A Spout source on this system: its status says Spout has no counterpart here, and the line
// goes to standard error once, not on every frame.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "render/sources/source_probes/spout_step.h"

namespace tandra::render {

TEST(SpoutStep, TheSourceSaysSpoutIsMissingHereOnceWhileItStaysSo) {
    std::vector<std::string> lines;
    const auto print = [&](std::string_view line) { lines.emplace_back(line); };
    std::optional<std::string> last;
    for (int frame = 0; frame < 3; ++frame) {
        spout_step_without_receiver(last, "Shared canvas", print);
    }
    const std::string status =
        "can't open a Spout receiver: Spout shares pictures between Windows programs; Linux has "
        "no counterpart";
    EXPECT_EQ(last, status);
    EXPECT_EQ(lines, (std::vector<std::string>{"\t[spout] \"Shared canvas\": " + status + "\n"}));
}

}  // namespace tandra::render

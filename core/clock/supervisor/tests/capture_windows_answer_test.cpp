#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "clock/supervisor/capture_windows_answer.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string compact(const json::Value& v) { return json::to_compact_text(v); }

TEST(CaptureWindowsAnswer, TheBestScoringWindowIsMatched) {
    const std::vector<OpenWindow> windows = {{"Editor", "code", "code", "Editor:code:code", "", "/c"},
                                             {"Game", "vk", "game", "Game:vk:game", "game", "/g"}};
    std::map<std::string, uint32_t> scores = {{"Editor", 3}, {"Game", 0}};
    auto score = [&](const OpenWindow& w, const std::string&) { return scores[w.title]; };
    EXPECT_EQ(compact(capture_windows_answer(windows, std::string("Game:vk:game"), score)),
              R"([{"class":"code","exe":"code","game":"","matched":false,"path":"/c",)"
              R"("title":"Editor","window":"Editor:code:code"},)"
              R"({"class":"vk","exe":"game","game":"game","matched":true,"path":"/g",)"
              R"("title":"Game","window":"Game:vk:game"}])");
    scores = {{"Editor", 2}, {"Game", 2}};
    const std::string tie = compact(capture_windows_answer(windows, std::string("x"), score));
    EXPECT_NE(tie.find(R"("matched":true,"path":"/c")"), std::string::npos) << tie;
    EXPECT_EQ(compact(capture_windows_answer(windows, std::nullopt, score)).find("true,\"path"),
              std::string::npos);
}

TEST(CaptureWindowsAnswer, RunningTransitionsCarryTheirError) {
    EXPECT_EQ(compact(running_transitions_reply({}, std::nullopt)),
              R"({"error":null,"transitions":[]})");
    EXPECT_EQ(compact(running_transitions_reply({json::Value("t")}, "no renderer")),
              R"({"error":"no renderer","transitions":["t"]})");
}

}  // namespace
}  // namespace tandra

// A blank rule's concurrency for its trigger, and tile picks named once each.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include "automation/model/rule_defaults.h"

namespace tandra {
namespace {

TEST(RuleDefaults, ABlankRuleTakesTheConcurrencyOfItsTrigger) {
    const std::pair<const char*, const char*> cases[] = {
        {"chat", "queue"},        {"output_state", "queue"}, {"recording", "queue"},
        {"manual", "skip"},       {"scene_on_air", "restart"}, {"detect", "restart"},
        {"Chat", "restart"},      {"", "restart"},
    };
    for (const auto& [trigger, concurrency] : cases) {
        EXPECT_EQ(blankRuleConcurrency(trigger), concurrency) << trigger;
    }
}

TEST(RuleDefaults, TilePicksAreNamedOnceEach) {
    using Rows = QList<std::pair<QString, QString>>;
    EXPECT_TRUE(tilePicksNamedOnce(Rows{{"wall_pick", "photo"}, {"wall_swap", ""}, {"wall_pick", "next"}}));
    EXPECT_FALSE(tilePicksNamedOnce(Rows{{"wall_pick", "photo"}, {"wall_pick", " photo "}}));
    EXPECT_FALSE(tilePicksNamedOnce(Rows{{"wall_pick", "  "}}));
    EXPECT_TRUE(tilePicksNamedOnce(Rows{{"screenshot", ""}, {"screenshot", ""}}));
}

}  // namespace
}  // namespace tandra

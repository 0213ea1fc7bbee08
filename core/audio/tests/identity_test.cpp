#include "audio/application/identity.h"

#include <gtest/gtest.h>

namespace tandra::audio {
namespace {

TEST(ApplicationIdentity, UsableWithANameAndAnExecutableOrBundle) {
    struct Case {
        ApplicationIdentity identity;
        bool usable;
    };
    for (const Case& c : {Case{{"game.exe", std::nullopt, "Game"}, true},
                          Case{{" ", std::string("org.app"), "App"}, true},
                          Case{{" ", std::string("  "), "App"}, false},
                          Case{{"game.exe", std::nullopt, " \u3000"}, false},
                          Case{{"", std::nullopt, "Game"}, false}}) {
        EXPECT_EQ(identity_is_usable(c.identity), c.usable) << c.identity.name;
    }
}

TEST(ApplicationRule, DescribedByItsFirstNamesAndHowManyMore) {
    const ApplicationIdentity a{"a", {}, "A"};
    const ApplicationIdentity b{"b", {}, "B"};
    const ApplicationIdentity c{"c", {}, "C"};
    const ApplicationIdentity blank{"d", {}, " "};
    struct Case {
        ApplicationRule rule;
        std::string text;
        bool usable;
    };
    for (const Case& t :
         {Case{{{a}, RuleMode::Only}, "A", true},
          Case{{{a, blank, b}, RuleMode::Only}, "A, B", true},
          Case{{{a, b, c}, RuleMode::Only}, "A and 2 more", true},
          Case{{{}, RuleMode::Only}, "", false}, Case{{{blank}, RuleMode::Only}, "", false},
          Case{{{}, RuleMode::Except}, "any app", true},
          Case{{{b, c}, RuleMode::Except}, "any app but B, C", true}}) {
        EXPECT_EQ(describe_application_rule(t.rule), t.text);
        EXPECT_EQ(application_rule_is_usable(t.rule), t.usable) << t.text;
    }
}

}  // namespace
}  // namespace tandra::audio

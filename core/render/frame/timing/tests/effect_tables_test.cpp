#include <gtest/gtest.h>

#include "render/frame/timing/effect_tables.h"

namespace tandra::render {
namespace {

const Uuid picture{{1}}, never_shown{{2}};
const Uuid develop_f{{11}}, rewound_f{{12}}, neon_f{{13}}, scroll_f{{14}}, scroll_hidden_f{{15}},
    off_f{{16}};

TimedFilter filter(const Uuid& id, const Uuid& owner, std::string type) {
    TimedFilter f;
    f.id = id;
    f.owner = owner;
    f.type_id = std::move(type);
    return f;
}

TEST(EffectTables, EachFilterGetsItsStartFromWhenItsOwnerWasShown) {
    ShownSources shown;
    shown.shown_at[picture] = 1000;
    shown.shown_on_program_at[picture] = 2000;
    TimedFilter develop = filter(develop_f, picture, "tandra.filter.develop");
    TimedFilter rewound = filter(rewound_f, picture, "tandra.filter.develop");
    rewound.rewound = true;
    TimedFilter neon = filter(neon_f, picture, "tandra.filter.neon");
    neon.flickers = true;
    TimedFilter scroll = filter(scroll_f, picture, "tandra.filter.scroll");
    TimedFilter scroll_hidden = filter(scroll_hidden_f, never_shown, "tandra.filter.scroll");
    scroll_hidden.enabled = false;  // scroll starts are kept for disabled filters too
    TimedFilter off = filter(off_f, picture, "tandra.filter.develop");
    off.enabled = false;

    const EffectTables t = effect_tables({develop, rewound, neon, scroll, scroll_hidden, off}, shown);
    EXPECT_EQ(t.develop.at(develop_f), (DevelopTiming{2000, 3000}));
    EXPECT_FALSE(t.develop.contains(rewound_f));
    EXPECT_TRUE(t.develop_holds.contains(rewound_f));
    EXPECT_FALSE(t.develop.contains(off_f));
    EXPECT_EQ(t.light_up.at(neon_f), 2000);
    EXPECT_EQ(t.scroll_starts.at(scroll_f), 1000);
    ASSERT_TRUE(t.scroll_starts.contains(scroll_hidden_f));
    EXPECT_FALSE(t.scroll_starts.at(scroll_hidden_f));
}

TEST(EffectTables, ATubeBorderKeepsTheInstantItLitUpUntilItGoesOut) {
    const Uuid a{{1}}, b{{2}};
    auto starts = layer_flash_starts({}, true, {a}, 100);
    EXPECT_EQ(starts.at(a), 100);
    starts = layer_flash_starts(starts, true, {a, b}, 200);
    EXPECT_EQ(starts.at(a), 100);
    EXPECT_EQ(starts.at(b), 200);
    starts = layer_flash_starts(starts, true, {b}, 300);
    EXPECT_FALSE(starts.contains(a));
    EXPECT_TRUE(layer_flash_starts(starts, false, {b}, 400).empty());
}

}  // namespace
}  // namespace tandra::render

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "render/images/picture_key_selections/picture_key_selections.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

TEST(PictureKeySelections, AKeyIsWantedByNoneOnlyWhenNoSetHoldsIt) {
    const PictureKeySet shown{"text:a"};
    const PictureKeySet fading{"text:b"};
    const PictureKeySet queued{"text:c"};
    const PictureKeySet none;
    struct Row {
        std::string key;
        const PictureKeySet* sets[3];
        bool wanted_by_none;
    };
    for (const Row& row : {
             Row{"text:a", {&shown, &fading, &queued}, false},
             Row{"text:b", {&shown, &fading, &queued}, false},
             Row{"text:c", {&shown, &fading, &queued}, false},
             Row{"text:d", {&shown, &fading, &queued}, true},
             Row{"text:a", {&none, &none, &none}, true},
             // A key that only begins like a held one is another key.
             Row{"text:", {&shown, &fading, &queued}, true},
         }) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(wanted_by_none(*row.sets[0], *row.sets[1], *row.sets[2], row.key),
                  row.wanted_by_none);
    }
}

TEST(PictureKeySelections, AKeyGoesAfterAMinuteIdleUnlessItIsWanted) {
    const auto now = std::chrono::steady_clock::time_point{} + 1000s;
    const PictureKeySet wanted{"text:kept"};
    const PictureKeySet none;
    struct Row {
        std::string name;
        const PictureKeySet* wanted;
        std::string key;
        std::chrono::steady_clock::duration idle;
        bool stale;
    };
    for (const Row& row : {
             Row{"59.9 s idle", &wanted, "text:old", 59900ms, false},
             Row{"60 s idle, not wanted", &wanted, "text:old", 60s, true},
             Row{"60 s idle, wanted", &wanted, "text:kept", 60s, false},
             Row{"an hour idle, nothing wanted", &none, "text:kept", 3600s, true},
             Row{"59 s idle, nothing wanted", &none, "text:old", 59s, false},
             Row{"used after now", &none, "text:old", -5s, false},
         }) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stale_picture_key(*row.wanted, row.key, now - row.idle, now), row.stale);
    }
}

}  // namespace
}  // namespace tandra::render

// The card in place of a layer the preview cannot draw: what it says and when it is drawn.

#include <gtest/gtest.h>

#include "preview/widget/label_card.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

TEST(LabelCard, SaysWhatTheLayerIs) {
    const struct {
        const char* type;
        const char* note;
    } cases[] = {
        {"tandra.mirror", "Mirror: pick what it shows"},
        {"tandra.switcher", "Switcher: add the sources it takes turns showing"},
        {"obs.move_filter", "OBS plugin: move_filter"},
        {"OBS.thing", "OBS.thing"},  // the prefix counts only in small letters
        {"tandra.window_capture", "window capture"},
        {"vendor.kind", "vendor.kind"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labelCardNote(c.type), c.note) << c.type;
    }
}

TEST(LabelCard, ShowsOnlyTheFileNameOfAQuotedPath) {
    const struct {
        const char* note;
        const char* shown;
    } cases[] = {
        {R"(Playing "C:\Users\me\Videos\intro.mp4")", R"(Playing "intro.mp4")"},
        {R"(Showing "/home/me/pictures/logo.png" now)", R"(Showing "logo.png" now)"},
        {R"("a.png" and "/x/b.png")", R"("a.png" and "b.png")"},
        {"no quotes /a/b", "no quotes /a/b"},
        {R"(ends in a folder "/a/b/")", R"(ends in a folder "/a/b/")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortenQuotedPaths(c.note), c.shown) << c.note;
    }
}

TEST(LabelCard, DrawsItsLabelInsideAndNeverATooLargeCard) {
    const QImage card =
        labelCardImage({640, 360}, {320, 180}, "Game window\nwindow capture", 1080, {});
    ASSERT_EQ(card.size(), QSize(320, 180));
    // The label's dark plate lies in the middle; the corners show the faint fill only.
    EXPECT_GT(card.pixelColor(160, 90).alpha(), 150);
    EXPECT_LT(card.pixelColor(40, 40).alpha(), 20);
    EXPECT_TRUE(labelCardImage({640, 360}, {4097, 4096}, "x", 1080, {}).isNull());
    EXPECT_FALSE(labelCardImage({640, 360}, {4096, 4096}, "x", 1080, {}).isNull());
}

}  // namespace
}  // namespace tandra

// The pickers' lists and answers through the core, and the numbering of equal device names.

#include <gtest/gtest.h>

#include "capture/exchange_lists.h"

namespace tandra {
namespace {

using Entries = QList<QPair<QString, QString>>;

TEST(NumberDuplicateNames, EqualNamesAreNumberedInListOrder) {
    Entries entries{{"a", "USB Mic"}, {"b", "Headset"}, {"c", "USB Mic"}};
    numberDuplicateNames(entries);
    EXPECT_EQ(entries, (Entries{{"a", "USB Mic #1"}, {"b", "Headset"}, {"c", "USB Mic #2"}}));
}

TEST(NumberDuplicateNames, ThreeEqualNamesAndLetterCase) {
    Entries entries{{"a", "Mic"}, {"b", "mic"}, {"c", "Mic"}, {"d", "Mic"}, {"e", "Mic #1"}};
    numberDuplicateNames(entries);
    EXPECT_EQ(entries, (Entries{{"a", "Mic #1"}, {"b", "mic"}, {"c", "Mic #2"}, {"d", "Mic #3"},
                                {"e", "Mic #1"}}));
}

TEST(ExchangeLists, ThisSystemHasNoNdiRuntimeAndNoPictureSharing) {
    EXPECT_FALSE(ndiAvailable());
    EXPECT_FALSE(ndiStatusText().isEmpty());
    EXPECT_TRUE(ndiSenders(1500).isEmpty());
    EXPECT_FALSE(pictureSharingSupported());
    EXPECT_TRUE(spoutSenders().isEmpty());
    EXPECT_EQ(spoutLabel(), "Spout");
    EXPECT_TRUE(ndiAboutText().contains("Vizrt NDI AB"));
}

TEST(ExchangeLists, TheScreenShareModeIsOneOfThree) {
    const int mode = screenShareMode();
    EXPECT_TRUE(mode == 0 || mode == 1 || mode == 2);
}

TEST(ExchangeLists, ANullAnswerIsAnEmptyArray) {
    EXPECT_TRUE(coreJsonArray(nullptr).isEmpty());
}

}  // namespace
}  // namespace tandra

#include "render/generated/chat_overlay/services/cache_accounting.h"

#include <gtest/gtest.h>

#include <limits>

namespace tandra::chat_overlay {
namespace {

using Names = std::set<std::string, std::less<>>;

TEST(PictureBytes, KnownSizesCountFourBytesAPixel) {
    const PictureSizesByName sizes{{"a.png", {1920, 1080}}, {"b.png", {10, 10}}};
    EXPECT_EQ(picture_bytes_of_names({"a.png", "b.png", "missing.png"}, sizes), 8294400u + 400u);
    EXPECT_EQ(picture_bytes_of_names({"a.png"}, {}), 0u);
    EXPECT_EQ(picture_bytes_of_names({}, sizes), 0u);
}

TEST(PictureBytes, PendingPicturesCountTheirSizeOrAFourKPicture) {
    struct Case {
        const char* name;
        Names wanted;
        Names excluded_a;
        Names excluded_b;
        uint64_t bytes;
    };
    const PictureSizesByName sizes{{"known.png", {1920, 1080}}};
    const Case cases[] = {
        {"unknown size", {"new.png"}, {}, {}, 33177600},
        {"known size", {"known.png"}, {}, {}, 8294400},
        {"both", {"new.png", "known.png"}, {}, {}, 33177600 + 8294400},
        // An excluded name adds nothing even when its size is known.
        {"first exclusion", {"known.png", "new.png"}, {"known.png"}, {}, 33177600},
        {"second exclusion", {"known.png", "new.png"}, {}, {"new.png"}, 8294400},
        {"nothing wanted", {}, {"known.png"}, {}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pending_picture_bytes(c.wanted, c.excluded_a, c.excluded_b, sizes), c.bytes)
            << c.name;
    }
}

TEST(PictureBytes, HugeSizesSaturateInsteadOfWrapping) {
    constexpr uint32_t big = std::numeric_limits<uint32_t>::max();
    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(picture_card_bytes({big, big}), most);
    const PictureSizesByName sizes{{"a", {big, 2}}, {"b", {big, big}}, {"c", {1, 1}}};
    EXPECT_EQ(picture_bytes_of_names({"a", "b", "c"}, sizes), most);
    EXPECT_EQ(pending_picture_bytes({"a", "b", "c"}, {}, {}, sizes), most);
}

}  // namespace
}  // namespace tandra::chat_overlay

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "chat/image_store.h"
#include "chat/picture_address.h"

namespace tandra::chat {
namespace {

ChatImage picture(uint32_t width, uint32_t height, size_t frames = 1, uint32_t delay = 0) {
    ChatImage image;
    image.width = width;
    image.height = height;
    for (size_t i = 0; i < frames; ++i) {
        image.frames.push_back({std::vector<uint8_t>(size_t{width} * height * 4, 200), delay});
        image.total_ms += delay;
    }
    return image;
}

// Loaders that keep what they were asked and answer when the test says.
struct Loaders {
    std::vector<std::string> asked;
    std::vector<ChatImageDone> answers;
    ChatImageLoader loader() {
        return [this](std::string address, ChatImageDone done) {
            asked.push_back(std::move(address));
            answers.push_back(std::move(done));
        };
    }
};

struct Store {
    std::atomic<uint64_t> generation{0};
    std::chrono::steady_clock::time_point now{};
    Loaders web, local;
    ChatImageStore images{generation, {web.loader(), local.loader()}, [this] { return now; }};
};

TEST(ChatImageStore, OnlyLoadableAddressesReachTheirLoaderAndEachOnlyOnce) {
    Store store;
    store.images.allow_local("file:///pictures/alert.png");
    store.images.allow_local("file:///pictures/notes.txt");
    struct Case {
        const char* address;
        bool web;
        bool local;
        const char* why;  // nullptr: it may still load
    };
    const Case cases[] = {
        {"https://cdn.example.com/e/1.png", true, false, nullptr},
        {"file:///pictures/alert.png", false, true, nullptr},
        {"http://cdn.example.com/e/1.png", false, false, "pictures are fetched only over https"},
        {"https://192.168.1.4/e.png", false, false,
         "pictures are fetched only from public addresses"},
        {"file:///pictures/other.png", false, false, "the local picture was not allowed"},
        {"file:///pictures/notes.txt", false, false, "the local file is not a picture"},
        {"data:image/png;base64,AAAA", false, false, "not a picture address"},
        {"", false, false, "not a picture address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const size_t web_before = store.web.asked.size();
        const size_t local_before = store.local.asked.size();
        EXPECT_EQ(store.images.get(c.address), nullptr);
        EXPECT_EQ(store.images.get(c.address), nullptr) << "asked again while loading";
        EXPECT_EQ(store.web.asked.size() - web_before, c.web ? 1u : 0u);
        EXPECT_EQ(store.local.asked.size() - local_before, c.local ? 1u : 0u);
        const auto why = store.images.why_missing(c.address);
        EXPECT_EQ(why, c.why ? std::optional<std::string>(c.why) : std::nullopt);
        EXPECT_EQ(store.images.failed(c.address), why.has_value());
    }
}

TEST(ChatImageStore, ALoadedPictureIsServedAndAFailureIsKeptForTenMinutes) {
    Store store;
    const std::string good = "https://cdn.example.com/good.gif";
    const std::string bad = "https://cdn.example.com/bad.png";
    store.images.get(good);
    store.images.get(bad);
    ASSERT_EQ(store.web.answers.size(), 2u);
    const uint64_t before = store.generation.load();
    store.web.answers[0](picture(2, 3, 2, 40));
    store.web.answers[1](std::unexpected(std::string("HTTP 404")));
    EXPECT_EQ(store.generation.load(), before + 2) << "each ended load makes drawings look again";

    const auto image = store.images.get(good);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(store.images.peek(good), image);
    EXPECT_EQ(store.images.why_missing(bad), std::optional<std::string>("HTTP 404"));
    EXPECT_TRUE(store.images.recently_failed(bad));
    EXPECT_FALSE(store.images.recently_failed(good));
    EXPECT_FALSE(store.images.recently_failed("http://cdn.example.com/x.png"))
        << "refused, but no load of it failed";
    store.now += std::chrono::seconds(599);
    EXPECT_EQ(store.images.get(bad), nullptr);
    EXPECT_EQ(store.web.asked.size(), 2u) << "not asked again within ten minutes";
    EXPECT_TRUE(store.images.recently_failed(bad));
    store.now += std::chrono::seconds(1);
    EXPECT_FALSE(store.images.failed(bad));
    EXPECT_FALSE(store.images.recently_failed(bad));
    store.images.get(bad);
    EXPECT_EQ(store.web.asked.size(), 3u) << "tried again after ten minutes";
}

TEST(ChatImageStore, PicturesOutsideTheCapsAreRefused) {
    Store store;
    struct Case {
        const char* name;
        ChatImage image;
        const char* why;
    };
    ChatImage short_frame = picture(4, 4);
    short_frame.frames[0].pixels.resize(10);
    ChatImage huge;  // sides whose product overflows 32 bits, with no pixels behind them
    huge.width = 70000;
    huge.height = 70000;
    huge.frames.resize(1);
    const Case cases[] = {
        {"empty", ChatImage{}, "the picture is empty"},
        {"short frame", short_frame, "a frame of the picture does not fill it"},
        {"huge", huge, "the picture is too large"},
        {"too many frames", picture(1, 1, picture_max_frames + 1, 10),
         "the picture has too many frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string address = std::string("https://cdn.example.com/") + c.name;
        store.images.get(address);
        store.web.answers.back()(c.image);
        EXPECT_EQ(store.images.get(address), nullptr);
        EXPECT_EQ(store.images.why_missing(address), std::optional<std::string>(c.why));
    }
}

TEST(ChatImageStore, TheCacheDropsTheLeastRecentlyUsedBeyondItsBytes) {
    Store store;
    // Three pictures of 40 MiB each: the third pushes out the one used longest ago.
    const uint32_t side = 3238;  // 3238 x 3238 x 4 bytes is just under 40 MiB
    store.images.cache_image("a", picture(side, side));
    store.images.cache_image("b", picture(side, side));
    ASSERT_NE(store.images.get("a"), nullptr);  // "a" is now newer than "b"
    store.images.cache_image("c", picture(side, side));
    EXPECT_NE(store.images.peek("a"), nullptr);
    EXPECT_EQ(store.images.peek("b"), nullptr);
    EXPECT_NE(store.images.peek("c"), nullptr);
    EXPECT_EQ(store.images.cached_bytes(), 2 * chat_image_bytes(picture(side, side)));
    // A single picture above the budget stays when it is alone.
    Store lone;
    lone.images.cache_image("big", picture(5100, 5100));
    EXPECT_NE(lone.images.peek("big"), nullptr);
}

TEST(ChatImageStore, WithoutLoadersAddressesFailAtOnceSayingWhy) {
    std::atomic<uint64_t> generation{0};
    ChatImageStore images(generation, {});
    images.allow_local("file:///a.png");
    EXPECT_EQ(images.get("https://cdn.example.com/a.png"), nullptr);
    EXPECT_EQ(images.why_missing("https://cdn.example.com/a.png"),
              std::optional<std::string>(web_pictures_not_fetched));
    EXPECT_EQ(images.why_missing("file:///a.png"),
              std::optional<std::string>(local_pictures_not_read));
    // Pictures put in are served all the same.
    images.cache_image("https://cdn.example.com/b.png", picture(1, 1));
    EXPECT_NE(images.get("https://cdn.example.com/b.png"), nullptr);
    EXPECT_FALSE(images.failed("https://cdn.example.com/b.png"));
}

TEST(ChatImageFrames, TheFrameAnAnimationShowsAtATime) {
    ChatImage image = picture(1, 1, 3, 0);
    image.frames[0].delay_ms = 100;
    image.frames[1].delay_ms = 50;
    image.frames[2].delay_ms = 50;
    image.total_ms = 200;
    struct Case {
        int64_t t;
        size_t frame;
    };
    for (const Case c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{160, 2}, Case{200, 0},
                         Case{-1, 2}, Case{-60, 1}}) {
        EXPECT_EQ(chat_image_frame_at(image, c.t), c.frame) << c.t;
    }
    EXPECT_EQ(chat_image_frame_at(picture(1, 1), 500), 0u);
}

}  // namespace
}  // namespace tandra::chat

// What goes with a page when its last holder lets it go: the handles still prepared for a helper
// (none once the helper pool took them), its sound ring's reading end and its own references to
// pictures and buffer marks, while a picture or a mark a reader still holds outlives the page.

#include "web/web_page.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace tandra::web {
namespace {

bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

std::vector<int> pipe_ends() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    return {ends[0], ends[1]};
}

TEST(WebPageRelease, HandlesStillPreparedForAHelperCloseWithThePageOnly) {
    const std::vector<int> replaced = pipe_ends();
    const std::vector<int> kept = pipe_ends();
    const std::vector<int> further = pipe_ends();
    {
        auto page = std::make_shared<WebPage>();
        page->set_share_handles({{replaced[0]}, replaced[1]});
        page->set_share_handles({kept, further[0]});
        EXPECT_FALSE(is_open(replaced[0])) << "a set nobody took closes when it is replaced";
        EXPECT_FALSE(is_open(replaced[1]));
        EXPECT_TRUE(is_open(kept[0]));
    }
    for (int fd : {kept[0], kept[1], further[0]}) {
        EXPECT_FALSE(is_open(fd)) << fd;
    }
    EXPECT_TRUE(is_open(further[1]));
    ::close(further[1]);

    // Taken by the helper pool: the page closes none of them.
    const std::vector<int> handed = pipe_ends();
    std::optional<PageShareHandles> taken;
    {
        auto page = std::make_shared<WebPage>();
        page->set_share_handles({{handed[0]}, handed[1]});
        taken = page->take_share_handles();
        EXPECT_FALSE(page->take_share_handles()) << "taken once";
    }
    ASSERT_TRUE(taken);
    EXPECT_TRUE(is_open(handed[0]));
    EXPECT_TRUE(is_open(handed[1]));
    ::close(handed[0]);
    ::close(handed[1]);
}

TEST(WebPageRelease, WhatAReaderStillHoldsOutlivesThePage) {
    auto live = std::make_shared<const PagePicture>(PagePicture{2, 1, std::vector<uint8_t>(8, 9)});
    std::weak_ptr<const PagePicture> held_alone;
    std::weak_ptr<PageSoundRingShared> ring;
    PageBufferMark reading;
    std::weak_ptr<std::atomic<uint32_t>> unread;
    std::shared_ptr<const PagePicture> shown;
    {
        auto page = std::make_shared<WebPage>();
        page->publish_picture(live);
        page->hold_picture(std::make_shared<const PagePicture>(PagePicture{1, 1, {1, 2, 3, 4}}));
        held_alone = page->held_picture();
        PageSoundRing sound = make_page_sound_ring(16);
        ring = sound.reader.ring();
        page->set_sound(std::move(sound.reader));
        sound.writer.write(std::vector<float>{0.5f, 0.25f});
        EXPECT_EQ(page->take_sound(), (std::vector<float>{0.5f, 0.25f}));
        reading = page->mark_buffer(2);
        unread = page->mark_buffer(0);
        EXPECT_TRUE(page->buffer_in_use(2));
        EXPECT_FALSE(page->buffer_in_use(0)) << "no reader holds buffer 0";
        EXPECT_FALSE(page->buffer_in_use(1));
        page->set_error("the page didn't load");
        page->set_label("Alerts");
        shown = page->latest_picture(0)->picture;
        EXPECT_FALSE(ring.expired()) << "the writing end still holds the ring";
    }
    EXPECT_TRUE(held_alone.expired());
    EXPECT_TRUE(ring.expired()) << "both ends gone";
    EXPECT_TRUE(unread.expired());
    EXPECT_EQ(reading.use_count(), 1) << "the reader's mark is its own now";
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixels, std::vector<uint8_t>(8, 9));
    EXPECT_EQ(live.use_count(), 2) << "the page let its reference go";

    // A page that never had pictures, sound, handles or marks goes as quietly.
    { WebPage empty; }
}

}  // namespace
}  // namespace tandra::web

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/images/picture_store/changed_files.h"

namespace tandra::render {
namespace {

TEST(ChangedFiles, TheWatchHoldsWantedAndLiveFilesButNoPushedStill) {
    EXPECT_EQ(watched_picture_files({"/p/a.png", "tandra-still:logo"}, {"/v/clip.mp4", "/p/a.png"}),
              (PicturePaths{"/p/a.png", "/v/clip.mp4"}));
}

TEST(ChangedFiles, AStoredPictureIsReadAgainAndAFailedOneTriedAgain) {
    PictureStores stores;
    stores.stills["/p/shown.gif"] = std::make_shared<PictureTexture>();
    stores.failed_reads["/p/broken.png"] = {};
    stores.failed_reads["/p/unwanted.png"] = {};
    PictureAnimations animations;
    animations["/p/shown.gif"] = {};
    PicturePaths asked{"/p/shown.gif"};
    PicturePaths rereads;
    const ChangedFiles changed =
        note_changed_files(stores, {"/p/shown.gif", "/p/broken.png", "/p/unwanted.png"},
                           {"/p/shown.gif", "/p/broken.png"}, animations, asked, rereads);
    EXPECT_EQ(changed.read_now, (std::vector<std::string>{"/p/shown.gif"}));
    EXPECT_EQ(changed.said, (std::vector<std::string>{
                                "picture: \"/p/shown.gif\" changed on disk: reading it again\n"}));
    EXPECT_EQ(rereads, (PicturePaths{"/p/shown.gif"}));
    EXPECT_TRUE(stores.requested.contains("/p/shown.gif"));
    EXPECT_FALSE(stores.failed_reads.contains("/p/broken.png"));  // tried again without waiting
    EXPECT_TRUE(stores.failed_reads.contains("/p/unwanted.png"));
    EXPECT_TRUE(animations.empty());  // its frames are read again too
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace tandra::render

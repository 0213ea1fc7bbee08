#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "chat/chat_images.h"
#include "live/raid_scoring.h"

namespace tandra::live {
namespace {

// A left-to-right ramp of grey, or the same ramp mirrored: pictures whose hashes differ in
// every bit.
chat::ChatImage ramp(bool mirrored) {
    chat::ChatImage image;
    image.width = 18;
    image.height = 16;
    chat::ChatImageFrame frame;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const auto level = static_cast<uint8_t>((mirrored ? image.width - 1 - x : x) * 14);
            frame.pixels.insert(frame.pixels.end(), {level, level, level, 255});
        }
    }
    image.frames.push_back(std::move(frame));
    return image;
}

// The picture cache: a picture becomes there after `late` asks; an address not listed failed.
class Pictures final : public chat::ChatImages {
  public:
    std::map<std::string, chat::ChatImage, std::less<>> here;
    int late = 0;
    int asked = 0;
    std::shared_ptr<const chat::ChatImage> get(std::string_view address) override {
        if (asked++ < late) {
            return nullptr;
        }
        auto found = here.find(address);
        return found == here.end() ? nullptr : std::make_shared<chat::ChatImage>(found->second);
    }
    bool failed(std::string_view address) override { return !here.contains(address); }
    void allow_local(std::string_view) override {}
};

RaidTarget channel(std::string login, std::string avatar) {
    RaidTarget target;
    target.login = std::move(login);
    target.display_name = target.login;
    target.avatar = std::move(avatar);
    target.category = "Celeste";
    target.title = "any percent practice then chapter nine attempts";
    return target;
}

struct Case {
    const char* name;
    std::string candidate_avatar;
    std::optional<MatchLevel> level;  // none: no match
};

TEST(RaidScoring, DifferentNamesMatchOnlyWithTheSamePictureUnderAnotherAddress) {
    const std::vector<Case> cases = {
        {"the same picture at another address", "https://b.example/same.png", MatchLevel::possible},
        {"another picture", "https://b.example/other.png", std::nullopt},
        {"a picture that can't be had", "https://b.example/gone.png", std::nullopt},
        {"no picture", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pictures pictures;
        pictures.here.emplace("https://a.example/me.png", ramp(false));
        pictures.here.emplace("https://b.example/same.png", ramp(false));
        pictures.here.emplace("https://b.example/other.png", ramp(true));
        const RaidTarget target = channel("quietfox", "https://a.example/me.png");
        const RaidTarget candidate = channel("zz_mountain_q", c.candidate_avatar);
        const std::optional<RaidMatch> match =
            score_raid_candidate(ChatPlatform::orbisk, target, ChatPlatform::twitch, candidate,
                                 cached_picture_hashes(pictures, std::chrono::seconds(20)));
        ASSERT_EQ(match.has_value(), c.level.has_value());
        if (match) {
            EXPECT_EQ(match->match, *c.level);
            EXPECT_EQ(match->platform, ChatPlatform::twitch);
            EXPECT_EQ(match->target.login, "zz_mountain_q");
        }
    }
}

TEST(RaidScoring, ALinkedAccountIsSureWhateverThePictures) {
    Pictures pictures;
    RaidTarget target = channel("quietfox", "");
    RaidTarget candidate = channel("someone_else", "");
    candidate.id = "tw-42";
    target.linked.push_back(LinkedAccount{"twitch", "tw-42", "someone_else", "someone_else"});
    const std::optional<RaidMatch> match =
        score_raid_candidate(ChatPlatform::orbisk, target, ChatPlatform::twitch, candidate,
                             cached_picture_hashes(pictures, std::chrono::seconds(20)));
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->match, MatchLevel::linked);
    EXPECT_FLOAT_EQ(match->confidence, 1.0f);
}

TEST(RaidScoring, APictureStillLoadingIsWaitedFor) {
    Pictures pictures;
    pictures.here.emplace("https://a.example/me.png", ramp(false));
    pictures.late = 3;
    const PictureHashLookup hashes = cached_picture_hashes(pictures, std::chrono::seconds(20));
    const std::optional<uint64_t> hash = hashes("https://a.example/me.png");
    ASSERT_TRUE(hash.has_value());
    pictures.asked = 0;
    EXPECT_EQ(hashes("https://a.example/me.png"), hash);
}

}  // namespace
}  // namespace tandra::live

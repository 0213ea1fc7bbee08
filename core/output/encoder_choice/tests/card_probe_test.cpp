#include "output/encoder_choice/card_probe.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include "output/encoder_choice/encoder_names.h"
#include "output/encoder_choice/tests/fake_cards.h"

namespace tandra::output {
namespace {

using testing::apple;
using testing::FakeCards;
using testing::radeon;

// A card the resolver knows, and an opener that writes down each try and answers as told.
struct FakeProbe {
    int resolved = 0;
    int opened = 0;
    std::optional<std::string> open_failure;
    bool ffmpeg_says = false;

    CardProbeServices services() {
        CardProbeServices made;
        made.resolve = [this](const gpu::AdapterId& card) -> Result<EncodeCard> {
            ++resolved;
            if (card.vendor == 0x106B) {
                return fail("Studio has no hardware encoder for " + card.name + " on this system");
            }
            EncodeCard resolved_card;
            resolved_card.name = card.name;
            resolved_card.pci = card.pci;
            resolved_card.luid = card.luid;
            resolved_card.vendor = card.vendor;
            resolved_card.device = card.device;
            resolved_card.encoder = "h264_vaapi";
            return resolved_card;
        };
        made.open = [this](const EncodeCard&) -> Result<void> {
            ++opened;
            if (ffmpeg_says) {
                av_log(nullptr, AV_LOG_ERROR, "  No usable encoding profile found.\n");
                av_log(nullptr, AV_LOG_WARNING, "a warning is not kept\n");
                av_log(nullptr, AV_LOG_ERROR, " \n");
                av_log(nullptr, AV_LOG_FATAL, "Failed to initialise VAAPI connection\n");
            }
            if (open_failure) {
                return fail(*open_failure);
            }
            return {};
        };
        return made;
    }
};

const gpu::AdapterId intel{"Intel Arc A770", 0x8086, 0x56A0, std::string("04:00.0"), std::nullopt};

TEST(CardProbe, AnEncoderThatOpensIsNamedAndTheAnswerIsKept) {
    CardProbeCache cache;
    FakeProbe fake;
    EXPECT_EQ(cache.probe(intel, fake.services()), (CardProbe{false, "h264_vaapi"}));
    EXPECT_EQ(cache.probe(intel, fake.services()), (CardProbe{false, "h264_vaapi"}));
    EXPECT_EQ(fake.opened, 1);
    EXPECT_EQ(fake.resolved, 1);
}

TEST(CardProbe, AFailureIsKeptTooWithFfmpegsErrors) {
    CardProbeCache cache;
    FakeProbe fake;
    fake.open_failure = "Function not implemented";
    fake.ffmpeg_says = true;
    const CardProbe first = cache.probe(intel, fake.services());
    EXPECT_EQ(first,
              (CardProbe{true,
                         "h264_vaapi on Intel Arc A770 (PCI 04:00.0) wouldn't open: Function not "
                         "implemented (FFmpeg: No usable encoding profile found.; Failed to "
                         "initialise VAAPI connection)"}));
    fake.open_failure.reset();
    EXPECT_EQ(cache.probe(intel, fake.services()), first);
    EXPECT_EQ(fake.opened, 1);
}

TEST(CardProbe, WithoutFfmpegsWordsTheTextIsShorter) {
    CardProbeCache cache;
    FakeProbe fake;
    fake.open_failure = "Input/output error";
    EXPECT_EQ(cache.probe(intel, fake.services()).text,
              "h264_vaapi on Intel Arc A770 (PCI 04:00.0) wouldn't open: Input/output error");
}

TEST(CardProbe, IdentitiesThatDifferOnlyInTheLuidAreKeptApart) {
    CardProbeCache cache;
    FakeProbe fake;
    gpu::AdapterId with_luid = intel;
    with_luid.luid = "0x00000000_0x0000abcd";
    (void)cache.probe(intel, fake.services());
    (void)cache.probe(with_luid, fake.services());
    (void)cache.probe(with_luid, fake.services());
    EXPECT_EQ(fake.opened, 2);
}

TEST(CardProbe, ACardWithoutAnEncoderFailsWithTheResolversTextAndIsKept) {
    CardProbeCache cache;
    FakeProbe fake;
    EXPECT_EQ(cache.probe(apple, fake.services()),
              (CardProbe{true, "Studio has no hardware encoder for Apple M2 on this system"}));
    (void)cache.probe(apple, fake.services());
    EXPECT_EQ(fake.resolved, 1);
    EXPECT_EQ(fake.opened, 0);
}

TEST(CardProbe, TheSystemsProbeResolvesOnTheListedCards) {
    FakeCards machine({apple}, gpu::CudaInventory{});
    const CardProbe answer = probe_hardware_encoder(apple);
    EXPECT_TRUE(answer.failed);
    EXPECT_EQ(answer.text, "Studio has no hardware encoder for Apple M2 on this system");
}

TEST(CardDescription, ACardIsDescribedAsItResolves) {
    FakeCards machine({radeon, apple}, gpu::CudaInventory{});
    Result<std::string> described = describe_card_for_encoding(radeon);
    ASSERT_TRUE(described) << described.error().message;
    EXPECT_EQ(*described,
              "on AMD Radeon RX 6800 (PCI 03:00.0, render node "
              "/dev/dri/by-path/pci-0000:03:00.0-render)");
    EXPECT_EQ(describe_card_for_encoding(apple).error().message,
              "Studio has no hardware encoder for Apple M2 on this system");
}

}  // namespace
}  // namespace tandra::output

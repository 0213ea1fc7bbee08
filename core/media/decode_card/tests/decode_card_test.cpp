#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "media/decode_card/decode_card.h"

namespace tandra {
namespace {

gpu::AdapterId card(std::string name, std::optional<std::string> pci) {
    return gpu::AdapterId{std::move(name), 0x10de, 0x2684, std::move(pci), std::nullopt};
}

TEST(DecodeCard, TheLatestRegisteredCardIsTheOneReadWhole) {
    register_decode_card(card("First", "01:00.0"));
    register_decode_card(card("Second", std::nullopt));
    EXPECT_EQ(decode_card(), card("Second", std::nullopt));
}

TEST(DecodeCard, ReadersNeverSeeAHalfWrittenCard) {
    const gpu::AdapterId a = card(std::string(200, 'a'), "01:00.0");
    const gpu::AdapterId b = card(std::string(300, 'b'), "02:00.0");
    register_decode_card(a);
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            register_decode_card(i % 2 ? a : b);
        }
    });
    int torn = 0;
    for (int i = 0; i < 2000; ++i) {
        auto seen = decode_card();
        torn += !seen || (*seen != a && *seen != b);
    }
    writer.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace tandra

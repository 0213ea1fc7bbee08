// The picture memory as this side reads it, whatever the other side wrote into it.

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "web/helper_link/picture_block.h"

namespace tandra::web {
namespace {

// The block as the helper maps it: by its descriptor, in a mapping of its own.
class OtherSide {
  public:
    explicit OtherSide(const PictureBlock& block)
        : size_(size_t{block.width()} * block.height() * 8 + 128),
          memory_(static_cast<uint8_t*>(
              ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, block.descriptor(), 0))) {}
    ~OtherSide() { ::munmap(memory_, size_); }
    void put(size_t at, uint32_t value) { std::memcpy(memory_ + at, &value, 4); }
    void publish(uint32_t index, uint8_t fill, uint32_t width, uint32_t height) {
        std::memset(memory_ + 128 + size_t{index} * width * height * 4, fill, size_t{width} * height * 4);
        put(24, index);
        __atomic_fetch_add(reinterpret_cast<uint64_t*>(memory_ + 16), 1, __ATOMIC_RELEASE);
    }

  private:
    size_t size_;
    uint8_t* memory_;
};

TEST(PictureBlock, TheNewestPictureIsReadOnceItIsPublished) {
    auto block = PictureBlock::make(4, 3);
    ASSERT_TRUE(block);
    OtherSide helper(*block);
    auto none = block->read();
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    helper.publish(1, 7, 4, 3);
    auto first = block->read();
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->number, 1u);
    EXPECT_EQ((*first)->pixels, std::vector<uint8_t>(48, 7));
    auto same = block->read((*first)->number);
    ASSERT_TRUE(same);
    EXPECT_FALSE(*same);
    helper.publish(0, 9, 4, 3);
    auto second = block->read(1);
    ASSERT_TRUE(second && *second);
    EXPECT_EQ((*second)->pixels, std::vector<uint8_t>(48, 9));
}

TEST(PictureBlock, AHeaderNamingMoreThanTheBlockHoldsIsRefusedUnread) {
    struct Case {
        size_t at;
        uint32_t value;
        std::string error;
    };
    const std::vector<Case> cases = {
        {8, 0x10000, "the page's picture doesn't fit its memory"},   // wider, 64-bit product
        {12, 0xFFFFFFFF, "the page's picture doesn't fit its memory"},  // taller
        {8, 5, "the page's picture doesn't fit its memory"},  // another size, same bytes or fewer
        {24, 2, "the page's picture doesn't fit its memory"},  // a third buffer
        {4, 3, "the page's picture memory doesn't hold a picture"},
        {0, 0x4B574543, "the page's picture memory doesn't hold a picture"},
    };
    for (const auto& c : cases) {
        auto block = PictureBlock::make(4, 3);
        ASSERT_TRUE(block);
        OtherSide helper(*block);
        helper.publish(1, 1, 4, 3);
        helper.put(c.at, c.value);
        // A read past the block would stop the sanitized test here.
        const auto read = block->read();
        ASSERT_FALSE(read) << c.at;
        EXPECT_EQ(read.error().message, c.error);
    }
}

TEST(PictureBlock, TheOtherSideCannotShrinkTheBlockUnderThisSidesMapping) {
    auto block = PictureBlock::make(16, 16);
    ASSERT_TRUE(block);
    EXPECT_NE(::ftruncate(block->descriptor(), 64), 0);
    EXPECT_NE(::ftruncate(block->descriptor(), 1 << 20), 0);
    EXPECT_FALSE(PictureBlock::make(8193, 1));
    EXPECT_FALSE(PictureBlock::make(1, 0));
}

}  // namespace
}  // namespace tandra::web

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/filter_phase/source_pixel_size.h"

namespace tandra::render {
namespace {

Uuid id(uint8_t n) {
    return Uuid{{n}};
}

using Sizes = std::map<Uuid, SourcePixels>;

std::function<std::optional<SourcePixels>(const Uuid&)> from(const Sizes& sizes) {
    return [&sizes](const Uuid& k) -> std::optional<SourcePixels> {
        auto it = sizes.find(k);
        if (it == sizes.end())
            return std::nullopt;
        return it->second;
    };
}

TEST(SourcePixelSize, LiveThenGeneratedThenStillAfterTheLink) {
    const Sizes live{{id(1), {1920, 1080}}};
    const Sizes generated{{id(1), {8, 8}}, {id(2), {640, 360}}};
    const Sizes still{{id(3), {4000, 3000}}};  // the logical size even when stored smaller
    std::vector<Uuid> ensured;
    SourceSizeLookups lookups{[](const Uuid& k) -> std::optional<Uuid> {
                                  if (k == id(9))
                                      return id(2);  // a mirror of source 2
                                  return std::nullopt;
                              },
                              [&](const Uuid& k) { ensured.push_back(k); }, from(live),
                              from(generated), from(still)};
    struct Case {
        uint8_t source;
        std::optional<SourcePixels> size;
    };
    const std::vector<Case> cases{{1, SourcePixels{1920, 1080}},
                                  {2, SourcePixels{640, 360}},
                                  {9, SourcePixels{640, 360}},
                                  {3, SourcePixels{4000, 3000}},
                                  {4, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(source_pixel_size(lookups, id(c.source)), c.size) << int(c.source);
    }
    EXPECT_EQ(ensured[2], id(2));  // the picture is made ready for the linked source
}

}  // namespace
}  // namespace tandra::render

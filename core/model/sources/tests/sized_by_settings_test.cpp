// Which sources take their picture's size from their own settings.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/sources/sized_by_settings.h"

namespace tandra {
namespace {

TEST(SizedBySettings, HoldsForSelfDrawnKindsAndASlideshowGivenASize) {
    enum class Size { none, typed, unreadable };
    const struct {
        std::string type_id;
        Size size;
        bool expected;
    } cases[] = {
        {"tandra.text", Size::none, true},
        {"tandra.color", Size::none, true},
        {"tandra.timer", Size::none, true},
        {"tandra.aurora", Size::none, true},
        {"tandra.blur_box", Size::none, true},
        {"tandra.clip_wall", Size::none, true},
        {"tandra.slideshow", Size::none, false},
        {"tandra.slideshow", Size::typed, true},
        // Whatever its value: one the bag could not read still counts.
        {"tandra.slideshow", Size::unreadable, true},
        {"tandra.image", Size::typed, false},
        {"tandra.media", Size::none, false},
        {"tandra.Text", Size::none, false},
    };
    for (const auto& c : cases) {
        Source source;
        source.type_id = c.type_id;
        if (c.size == Size::typed) {
            source.props.values.emplace("size", Value{false});
        } else if (c.size == Size::unreadable) {
            source.props.unknown.emplace("size", json::Value("big"));
        }
        EXPECT_EQ(sized_by_settings(source), c.expected)
            << c.type_id << " size " << static_cast<int>(c.size);
    }
}

}  // namespace
}  // namespace tandra

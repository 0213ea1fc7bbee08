// What a theme export says it was based on: the id trimmed and checked, the name and author with
// single spaces and at most 80 characters, an empty author absent, each refusal with its text,
// and every record made one the gallery's index rule reads as it is.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bundle/package/package_error.h"
#include "bundle/theme/based_on.h"
#include "gallery/based_on_form.h"

namespace tandra::bundle {
namespace {

std::string repeated(std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

TEST(BasedOnRecords, EachRecordIsTrimmedCheckedAndReadByTheGalleryAsItIs) {
    const std::string too_long_text =
        "the theme it's based on needs a name (and author) of at most 80 characters";
    struct Case {
        std::string id;
        std::string name;
        std::optional<std::string> author;
        std::optional<BasedOn> made;  // none: refused with `refusal`
        std::string refusal;
    };
    const Case cases[] = {
        {"  dawn\t", "Dawn", "Ana", BasedOn{"dawn", "Dawn", "Ana"}, ""},
        {"dawn", "  Dawn \u00a0 at\n Night ", "   ", BasedOn{"dawn", "Dawn at Night", std::nullopt}, ""},
        {"dawn-2", "", std::nullopt, BasedOn{"dawn-2", "", std::nullopt}, ""},
        {repeated("a", 64), "x", std::nullopt, BasedOn{repeated("a", 64), "x", std::nullopt}, ""},
        {"dawn", repeated("\u00e9", 80), repeated("\u00e9", 80),
         BasedOn{"dawn", repeated("\u00e9", 80), repeated("\u00e9", 80)}, ""},
        {"Dawn", "x", std::nullopt, std::nullopt, "\"Dawn\" isn't a theme id"},
        {"My Theme!", "x", std::nullopt, std::nullopt, "\"My Theme!\" isn't a theme id"},
        {"   ", "x", std::nullopt, std::nullopt, "\"\" isn't a theme id"},
        {repeated("a", 65), "x", std::nullopt, std::nullopt,
         "\"" + repeated("a", 65) + "\" isn't a theme id"},
        {"dawn", repeated("\u00e9", 81), std::nullopt, std::nullopt, too_long_text},
        {"dawn", "x", repeated("b", 81), std::nullopt, too_long_text},
    };
    for (const Case& c : cases) {
        const std::optional<std::string_view> author =
            c.author ? std::optional<std::string_view>(*c.author) : std::nullopt;
        auto made = make_based_on(c.id, c.name, author);
        if (c.made) {
            ASSERT_TRUE(made) << c.id << ": " << package_error_text(made.error());
            EXPECT_EQ(*made, *c.made) << c.id;
            EXPECT_EQ(normalise_based_on(*made), *made) << c.id;
        } else {
            ASSERT_FALSE(made) << c.id;
            EXPECT_EQ(made.error().fault, PackageFault::message) << c.id;
            EXPECT_EQ(package_error_text(made.error()), c.refusal) << c.id;
        }
    }
}

}  // namespace
}  // namespace tandra::bundle

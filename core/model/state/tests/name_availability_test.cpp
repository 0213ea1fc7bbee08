// Whether a proposed name is free for a new node: valid, and no canvas, source or scene holds a
// name with the same key.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/state/name_availability.h"

namespace tandra {
namespace {

Name name(std::string_view text) {
    return parse_name(text).value();
}

struct NameAvailability : ::testing::Test {
    std::vector<Name> canvases = {name("Main"), name("Vertical")};
    std::vector<Name> sources = {name("Camera"), name("Stra\u00DFe")};
    std::vector<Name> scenes = {name("Intro")};

    bool is_free(std::string_view proposal) const {
        return name_is_free(parse_name(proposal), canvases, sources, scenes);
    }
};

TEST_F(NameAvailability, ANameOfAnyKindOfNodeBlocksTheProposal) {
    EXPECT_FALSE(is_free("Camera"));
    EXPECT_FALSE(is_free("Main"));   // a canvas's name blocks a source's
    EXPECT_FALSE(is_free("Intro"));  // and so does a scene's
    EXPECT_TRUE(is_free("Camera 2"));
}

TEST_F(NameAvailability, NamesWithTheSameKeyCollide) {
    EXPECT_FALSE(is_free("CAMERA"));
    EXPECT_FALSE(is_free("  camera "));
    EXPECT_FALSE(is_free("STRASSE"));
    EXPECT_FALSE(is_free("vertical"));
    EXPECT_TRUE(is_free("Cafe\u0301"));
    sources.push_back(name("Caf\u00E9"));
    EXPECT_FALSE(is_free("Cafe\u0301"));
}

TEST_F(NameAvailability, RefusedProposalsAreNeverFree) {
    const std::string too_long(257, 'a');
    for (std::string_view proposal : {std::string_view(""), std::string_view("   "),
                                      std::string_view(too_long), std::string_view("A\tB")}) {
        EXPECT_FALSE(is_free(proposal)) << proposal;
        EXPECT_FALSE(name_is_free(parse_name(proposal), std::vector<Name>{}));
    }
    EXPECT_TRUE(is_free(std::string(256, 'a')));
}

TEST(NameAvailabilityEmpty, EveryValidProposalIsFreeInAnEmptyCollection) {
    for (std::string_view proposal : {"Camera", "\u00C9cran", "x"}) {
        EXPECT_TRUE(name_is_free(parse_name(proposal), std::vector<std::string>{}));
    }
    const std::vector<std::string_view> texts = {"Camera"};
    EXPECT_FALSE(name_is_free(parse_name("camera"), texts));
}

}  // namespace
}  // namespace tandra

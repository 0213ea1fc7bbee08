// The gallery's version texts: their order and which count as betas, as its items write them.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "library/gallery/gallery_versions.h"

namespace tandra::gallery {
namespace {

TEST(GalleryVersions, TextsCompareBySemanticPrecedenceReadLeniently) {
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1.2", "1.2.0", 0},
        {"v1.2.0", "1.2.0+7", 0},
        {"1.0.0-beta", "1.0.0", -1},
        {"1.0.0-2", "1.0.0-10", -1},
        {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
        {"1.0.0-rc.1", "1.0.0-rc.1.1", -1},
        {"1.0.0-RC", "1.0.0-rc", -1},
        {"2.x", "2.0", 0},
        {"10.0", "9.9", 1},
        {" V3 ", "3.0.0", 0},
        {"1.0.0+build-7", "1.0.0", 0},
        {"99999999999999999999.1", "0.1", 0},  // a part too large for 64 bits reads as 0
        {"1..2", "1.0.2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareVersions(c.a, c.b), c.order);
        EXPECT_EQ(compareVersions(c.b, c.a), -c.order);
    }
}

TEST(GalleryVersions, ABetaIsAPreReleaseOrAFirstPartOfZero) {
    const struct {
        const char* text;
        bool beta;
    } cases[] = {
        {"0.9.1", true}, {"V0.1", true},          {"00.5", true},  {"1.0.0-rc.1", true}, {"1.0", false},
        {"1.0.0+0.1-x", false}, {"beta", false}, {"", false},     {"  ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isBetaVersion(c.text), c.beta);
    }
}

TEST(GalleryVersions, AReleaseIsABetaByItsFlagOrItsTextAndFitsTheStudioItNames) {
    const QJsonObject flagged{{"version", "2.0.0"}, {"beta", true}};
    const QJsonObject item{{"versions", QJsonArray{flagged, QJsonObject{{"version", "1.0.0"}}}}};
    EXPECT_TRUE(versionIsBeta(flagged));
    EXPECT_TRUE(isBetaOf(item, "v2.0"));
    EXPECT_FALSE(isBetaOf(item, "1.0.0"));
    EXPECT_EQ(findVersion(item, "2.0").value("version").toString(), "2.0.0");
    EXPECT_TRUE(findVersion(item, "3.0").isEmpty());

    const QJsonObject needs{{"min_studio", " 1.4 "}};
    EXPECT_TRUE(studioSatisfies(needs, "1.4.0"));
    EXPECT_TRUE(studioSatisfies(needs, "2.0"));
    EXPECT_FALSE(studioSatisfies(needs, "1.3.9"));
    EXPECT_TRUE(studioSatisfies(needs, " "));  // a studio that can't say its version is never held back
    EXPECT_TRUE(studioSatisfies(QJsonObject{}, "0.1"));
}

}  // namespace
}  // namespace tandra::gallery

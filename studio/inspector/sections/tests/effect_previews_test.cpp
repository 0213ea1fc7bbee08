// The effect catalogue and the previews' requests, keys and tile pictures, as tables.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "inspector/sections/effect_catalogue.h"
#include "inspector/sections/effect_previews.h"

namespace tandra {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

TEST(EffectCatalogue, ListsTheEffectsInOrderWithTheirLabels) {
    ASSERT_EQ(effectKeys().size(), 23);
    EXPECT_EQ(effectKeys().first(), "bw");
    EXPECT_EQ(effectKeys().last(), "reveal");
    const std::pair<const char*, const char*> labels[] = {
        {"bw", "B&W"}, {"anaglyph", "3D"}, {"posterize", "Poster"}, {"vhs", "VHS"},
        {"unknown", "unknown"}, {"", ""}, {"Sepia", "Sepia"},
    };
    for (const auto& [key, label] : labels) {
        EXPECT_EQ(effectLabel(key), QString::fromUtf8(label));
    }
    EXPECT_FALSE(effectKeys().contains("Sepia"));
}

QList<bool> allVisible() {
    return QList<bool>(24, true);
}

TEST(EffectPreviews, WithoutAnEffectFilterTheRequestsAddOne) {
    const QList<PreviewRequest> requests = previewRequests({}, allVisible());
    ASSERT_EQ(requests.size(), 24);
    EXPECT_TRUE(requests.first().request.isEmpty());
    EXPECT_EQ(requests.at(2).request,
              json(R"({"type_id": "tandra.filter.effect",
                       "props": {"values": {"effect": {"t": "enum", "v": "sepia"}}}})"));
}

TEST(EffectPreviews, TheAppliedEffectsTileKeepsItsValuesAndOnlySeenTilesAreAsked) {
    const QJsonObject filter = json(R"({"id": "F", "type_id": "tandra.filter.effect",
        "props": {"values": {"effect": {"t": "enum", "v": "glitch"},
                             "amount": {"t": "float", "v": 0.4}}}})");
    QList<bool> visible(24, false);
    visible[2] = true;
    visible[13] = true;
    const QList<PreviewRequest> requests = previewRequests(filter, visible);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests.at(0).tile, 0);
    EXPECT_EQ(requests.at(0).request, json(R"({"without": "F"})"));
    EXPECT_EQ(requests.at(1).request,
              json(R"({"without": "F", "type_id": "tandra.filter.effect",
                       "props": {"values": {"effect": {"t": "enum", "v": "sepia"}}}})"));
    EXPECT_EQ(requests.at(2).tile, 13);
    EXPECT_EQ(requests.at(2).request,
              json(R"({"without": "F", "type_id": "tandra.filter.effect",
                       "props": {"values": {"effect": {"t": "enum", "v": "glitch"},
                                            "amount": {"t": "float", "v": 0.4}}}})"));
}

TEST(EffectPreviews, KeysChangeWithThePictureTheFiltersAndTheWidth) {
    const qint64 base = previewBaseKey({}, 84);
    EXPECT_EQ(base, static_cast<qint64>(qHash(QByteArray("[]"), 0)) ^ (qint64(84) << 32));
    EXPECT_NE(previewBaseKey(QJsonArray{QJsonObject{{"id", "x"}}}, 84), base);
    EXPECT_NE(previewBaseKey({}, 168), base);
    EXPECT_EQ(previewTileKey(5, base, 0), 5 ^ base);
    EXPECT_EQ(static_cast<quint64>(previewTileKey(5, base, 3)),
              static_cast<quint64>(5 ^ base) * 1099511628211ULL + 3);
}

TEST(EffectPreviews, TilePicturesSitOnACheckerboardAtTheRatio) {
    EXPECT_EQ(previewPixelSize(2), QSize(168, 96));
    EXPECT_EQ(previewPixelSize(0.5), QSize(42, 24));
    QImage clear(168, 96, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    const QImage tile = composeTile(clear, QSize(168, 96), 2);
    EXPECT_EQ(tile.devicePixelRatio(), 2);
    EXPECT_EQ(tile.pixelColor(0, 0).alpha(), 12);
    EXPECT_EQ(tile.pixelColor(12, 0).alpha(), 28);
    EXPECT_EQ(tile.pixelColor(11, 0).alpha(), 12);
    const QImage small = composeTile(QImage(), QSize(42, 24), 0.5);
    EXPECT_EQ(small.pixelColor(4, 0).alpha(), 28);
    EXPECT_EQ(small.pixelColor(3, 0).alpha(), 12);
}

}  // namespace
}  // namespace tandra

// What the studio uses of each card, under the card in the graphics-card dialog.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "settings/graphics_cards_dialog.h"

namespace tandra {
namespace {

const char* const twoCards = R"({
    "cards": [
      {"name": "Radeon", "key": "1002:7480", "label": "Radeon RX 7600", "kind": "discrete",
       "backend": "Vulkan", "drawing": true, "encoding": [], "monitors": [],
       "encoder": {"ok": true, "label": "AMF"}},
      {"name": "Intel", "label": "Intel UHD 770", "kind": "integrated", "backend": "Vulkan",
       "drawing": false, "encoding": [], "monitors": [], "encoder": {"ok": false}}],
    "draw": {"draw_on": "auto", "encode_on": "auto"},
    "drawing": {"key": "1002:7480", "name": "Radeon RX 7600", "fallback": ""},
    "draw_pending": false, "on_air": false, "monitors_known": true})";

TEST(GraphicsCardsUse, EachCardShowsItsLineAndAnEmptyOneShowsNone) {
    GraphicsCardsDialog dialog(nullptr, nullptr);
    dialog.setCardUse([](const QString& key) {
        return key == QLatin1String("1002:7480") ? QStringLiteral("Tandra uses 12% of it.")
                                                 : QString();
    });
    dialog.rebuild(QJsonDocument::fromJson(twoCards).object());
    const QMap<QString, QString> lines = dialog.cardUseLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.value("1002:7480"), "Tandra uses 12% of it.");
    // A card without a key goes by its name; the use arriving later fills the built frames.
    dialog.setCardUse([](const QString& key) { return QStringLiteral("Use of %1").arg(key); });
    EXPECT_EQ(dialog.cardUseLines().value("Intel"), "Use of Intel");
    dialog.setCardUse({});
    EXPECT_TRUE(dialog.cardUseLines().isEmpty());
}

}  // namespace
}  // namespace tandra

// A text layer's Font row in the inspector over the real core: a font picker showing the stored
// family, a family chosen sent although nothing is stored yet, as one undo step, and the picker
// showing the family then stored; a display font found in the core's own list by part of its
// name, stored and drawn by the renderer (on llvmpipe) in its face; the full list painting each
// family's name, the display fonts' among them, in its own face.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "preview/presentation/source_thumbnail.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "widgets/font_catalog.h"
#include "widgets/font_list_model.h"
#include "widgets/font_picker.h"
#include "widgets/font_popup.h"

namespace tandra {
namespace {

TEST(FontRow, AFamilyChosenIsStoredAsOneStep) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(testing_support::textLayer);
    FontPicker* font = panel.sourceRow("font_family")->fontPicker();
    ASSERT_NE(font, nullptr);
    // Nothing stored: the picker shows the family text is drawn with by default.
    EXPECT_EQ(font->family(), "Inter");
    emit font->familyChosen("Inter");
    EXPECT_EQ(
        storedText(testing_support::valuesOf(client, testing_support::textSource), "font_family"),
        "Inter");
    EXPECT_EQ(client.undoLabel(), "Font");
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(
        testing_support::valuesOf(client, testing_support::textSource).contains("font_family"));
    FontPicker* again = panel.sourceRow("font_family")->fontPicker();
    ASSERT_NE(again, nullptr);
    emit again->familyChosen("DejaVu Serif");
    FontPicker* shown = panel.sourceRow("font_family")->fontPicker();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->family(), "DejaVu Serif");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(panel.sourceRow("font_family")->fontPicker()->family(), "Inter");
}

TEST(FontRow, ADisplayFontFoundBySearchIsStoredAndDrawnInItsFace) {
    const testing_support::PreviewDrawingSwitch onRenderer{nullptr};
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    testing_support::keepSettingsIn(settings.path());
    // The picker's list as the core answers it (another test may have set one of its own).
    char* answer = core_text_font_families();
    FontCatalog::instance().setFamiliesForTest(FontCatalog::parseFamilies(answer));
    core_free_string(answer);
    CoreClient client;
    testing_support::openWithText(client);
    PreviewWidget preview(client);
    preview.initGpu();
    TandraRenderer* renderer = preview.renderer();
    ASSERT_NE(renderer, nullptr);
    const auto picture = [&] {
        return sourceThumbnail(renderer, client.handle(), testing_support::textSource, {},
                               QSize(480, 270));
    };
    // What a family no font answers to is drawn in.
    ASSERT_TRUE(client.transact(
        "Font", QJsonArray{QJsonObject{{"cmd", "set_property"},
                                       {"node", testing_support::textSource},
                                       {"key", "font_family"},
                                       {"value", typedText("No Such Family")}}}));
    QImage fallback;
    ASSERT_TRUE(testing_support::eventually([&] {
        fallback = picture();
        return !fallback.isNull();
    }));
    InspectorPanel panel(client);
    panel.showItem(testing_support::textLayer);
    QList<QImage> drawn{fallback};
    const std::pair<QString, QString> picks[] = {{"Bang", "Bangers"}, {"Orbit", "Orbitron"}};
    for (const auto& [query, family] : picks) {
        FontPicker* font = panel.sourceRow("font_family")->fontPicker();
        ASSERT_NE(font, nullptr);
        font->openPopup();
        FontPopup* popup = font->popup();
        ASSERT_NE(popup, nullptr);
        popup->search()->setText(query);
        ASSERT_FALSE(popup->model()->rows().isEmpty()) << query.toStdString();
        EXPECT_EQ(popup->model()->rows().first().text, family) << query.toStdString();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(popup->search(), &enter);
        EXPECT_EQ(storedText(testing_support::valuesOf(client, testing_support::textSource),
                             "font_family"),
                  family);
        EXPECT_EQ(panel.sourceRow("font_family")->fontPicker()->family(), family);
        // Unlike the fallback's picture and the other display font's.
        QImage now;
        EXPECT_TRUE(testing_support::eventually([&] {
            now = picture();
            return !now.isNull() && !drawn.contains(now);
        })) << family.toStdString();
        drawn << now;
    }
}

// The width of the ink the popup's list paints for a row, on a row wide enough for any name.
int inkedWidth(const QListView& list, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 900, 40);
    option.state = QStyle::State_Enabled;
    QImage row(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    QPainter painter(&row);
    list.itemDelegate()->paint(&painter, option, index);
    painter.end();
    int left = row.width();
    int right = -1;
    for (int y = 0; y < row.height(); ++y) {
        for (int x = 0; x < row.width(); ++x) {
            if (qAlpha(row.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < left ? 0 : right - left + 1;
}

// How wide a name's letters are in a family's face at the list's size.
double tightWidth(const QString& family, const QString& text) {
    QFont face = QApplication::font();
    face.setFamily(family);
    face.setPixelSize(16);
    return QFontMetricsF(face).tightBoundingRect(text).width();
}

TEST(FontRow, TheFullListNamesEachFamilyInItsOwnFace) {
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    testing_support::keepSettingsIn(settings.path());
    char* answer = core_text_font_families();
    FontCatalog::instance().setFamiliesForTest(FontCatalog::parseFamilies(answer));
    core_free_string(answer);
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(testing_support::textLayer);
    FontPicker* font = panel.sourceRow("font_family")->fontPicker();
    ASSERT_NE(font, nullptr);
    font->openPopup();
    ASSERT_NE(font->popup(), nullptr);
    const FontListModel* model = font->popup()->model();
    // Each family's row under "All fonts", by the family's name.
    QHash<QString, QModelIndex> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        if (!index.data(Qt::UserRole).toBool()) {
            rows.insert(index.data().toString(), index);
        }
    }
    const QJsonArray display =
        QJsonDocument::fromJson(takeCoreString(core_text_display_fonts())).array();
    ASSERT_FALSE(display.isEmpty()) << "run scripts/setup";
    QStringList families{"DejaVu Serif"};
    for (const QJsonValue& value : display) {
        families << value.toString();
    }
    for (const QString& family : families) {
        SCOPED_TRACE(family.toStdString());
        ASSERT_TRUE(rows.contains(family));
        const QModelIndex index = rows.value(family);
        // The face Qt draws the row's name in is the family's own, not the interface font...
        EXPECT_EQ(QFontInfo(index.data(Qt::FontRole).value<QFont>()).family(), family);
        // ...and the list paints the name's letters as wide as that face sets them.
        EXPECT_NEAR(inkedWidth(*font->popup()->list(), index), tightWidth(family, family), 2);
    }
    // Bangers' narrow letters are far from the interface font's: the widths tell faces apart.
    EXPECT_GT(std::abs(tightWidth("Bangers", "Bangers") -
                       tightWidth(QApplication::font().family(), "Bangers")),
              8);
}

}  // namespace
}  // namespace tandra

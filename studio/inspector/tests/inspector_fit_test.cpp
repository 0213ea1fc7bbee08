// The inspector in a column as narrow as the window's dock: the forms of picture, media and colour
// layers fit it whole (nothing cut off at the right), the header names the layer's type as the
// add menu does, and the colour dialog a swatch opens keeps its own buttons.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using testing_support::eventually;

// A layer of a new source over the whole of the first scene; its id.
QString addLayer(CoreClient& client, const QJsonObject& creation, int number) {
    const QString layer = CoreClient::newId();
    const StateReaders& state = client.readers();
    QJsonObject add = testing_support::fullLayer(
        state.programScene(), state.mainCanvas().value("id").toString(), layer,
        creation.value("id").toString());
    QJsonObject item = add.value("item").toObject();
    item.insert("scene_item_id", number);
    add.insert("item", item);
    EXPECT_TRUE(client.transact("Add", {creation, add}));
    return layer;
}

TEST(InspectorFit, EachFormFitsANarrowColumnAndNamesItsType) {
    ThemeManager::instance().applyToApplication();
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    const QString media = addLayer(client,
                                   {{"cmd", "create_source"},
                                    {"id", CoreClient::newId()},
                                    {"type_id", "tandra.media"},
                                    {"name", "Intro video"}},
                                   2);
    const QString colour = addLayer(
        client, testing_support::colourSource(CoreClient::newId(), "Backdrop", 1, 1, 1), 3);
    InspectorPanel panel(client);
    // The dock's width in a 1440-pixel window.
    panel.resize(320, 900);
    panel.show();
    ASSERT_TRUE(testing_support::exposed(&panel));
    auto* scroll = panel.findChild<QScrollArea*>("InspectorScroll");
    ASSERT_NE(scroll, nullptr);
    const struct {
        const char* name;
        QString layer;
        const char* type;
    } cases[] = {
        {"a picture", testing_support::redLayer, "Image"},
        {"a video", media, "Media"},
        {"a colour", colour, "Color"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.showItem(c.layer);
        QWidget* form = scroll->widget();
        // The header of the form shown (the one before waits hidden for its deletion).
        const auto shownCaptions = [form] {
            QStringList shown;
            for (QWidget* header : form->findChildren<QWidget*>("InspectorHeader")) {
                auto* caption = header->findChild<QLabel*>("Caption");
                if (caption != nullptr && !header->isHidden()) {
                    shown << caption->text();
                }
            }
            return shown;
        };
        ASSERT_TRUE(eventually([&] { return !shownCaptions().isEmpty(); }));
        EXPECT_EQ(shownCaptions(), QStringList{QString::fromLatin1(c.type)});
        EXPECT_TRUE(eventually([&] { return form->width() <= scroll->viewport()->width(); }))
            << form->width() << " wide in " << scroll->viewport()->width();
        EXPECT_LE(form->minimumSizeHint().width(), scroll->viewport()->width());
    }
}

// The swatch's narrow, coloured look is its own: the dialog it opens, its child, keeps buttons that
// fit their words.
TEST(InspectorFit, TheColourDialogsButtonsAreNotShapedLikeTheSwatch) {
    ThemeManager::instance().applyToApplication();
    CoreClient client;
    testing_support::openTwoScenes(client);
    InspectorPanel panel(client);
    panel.resize(320, 900);
    panel.show();
    panel.showItem(testing_support::redLayer);
    FieldRow* row = panel.sourceRow("color");
    ASSERT_NE(row, nullptr);
    row->swatch()->click();
    QColorDialog* dialog = row->colorDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(testing_support::exposed(dialog));
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_FALSE(buttons.isEmpty());
    for (QAbstractButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        // Its words and icon whole, with room either side.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) +
                                       button->iconSize().width() + 16)
            << button->width();
    }
    dialog->reject();
}

}  // namespace
}  // namespace tandra

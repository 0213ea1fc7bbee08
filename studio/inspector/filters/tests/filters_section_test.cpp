// The filters section over a client in memory: cards added, reordered, turned off, edited and
// removed, seen in the core's state.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/filters/filters_section.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::redLayer;
using testing_support::redSource;

QJsonArray filtersOf(const CoreClient& client) {
    return client.readers().source(redSource).value("filters").toArray();
}

QStringList names(const CoreClient& client) {
    QStringList out;
    for (const QJsonValue& filter : filtersOf(client)) {
        out << filter.toObject().value("name").toString();
    }
    return out;
}

QString idOf(const CoreClient& client, int index) {
    return filtersOf(client).at(index).toObject().value("id").toString();
}

bool addFromMenu(FiltersSection& section, const QString& text) {
    QAction* action = testing_support::menuEntry(section.addMenu(), text);
    if (action == nullptr) {
        return false;
    }
    action->trigger();
    return true;
}

template <typename Widget>
Widget* inCard(FiltersSection& section, const QString& filterId, const char* name) {
    QWidget* card = section.cardOf(filterId);
    return card != nullptr ? card->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
}

TEST(FiltersSection, APictureSourceOffersPictureFiltersOnly) {
    CoreClient client;
    testing_support::openWithText(client);
    FiltersSection section(&client, redSource);
    const QStringList lines = testing_support::menuLines(section.addMenu());
    EXPECT_EQ(lines.first(), "Remove background (chroma key)");
    EXPECT_EQ(lines.last(), "Shader");
    EXPECT_FALSE(lines.contains("---"));
    const auto notes = section.findChildren<QLabel*>("Caption");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()->text(),
              "No filters. Add one to remove a background or change colors.");
}

TEST(FiltersSection, AddsReordersTurnsOffAndRemovesFilters) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    FiltersSection* section = panel.filtersSection();
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(addFromMenu(*section, "Blur"));
    ASSERT_TRUE(addFromMenu(*section, "Drop shadow"));
    ASSERT_TRUE(addFromMenu(*section, "Blur"));
    EXPECT_EQ(names(client), (QStringList{"Blur", "Drop shadow", "Blur 2"}));
    EXPECT_EQ(client.undoLabel(), "Add blur");
    const QString blur = idOf(client, 0);
    const QString shadow = idOf(client, 1);
    ASSERT_NE(section->cardOf(blur), nullptr);
    QWidget* shadowCard = section->cardOf(shadow);
    EXPECT_FALSE(inCard<QToolButton>(*section, blur, "FilterEarlier")->isEnabled());
    EXPECT_TRUE(inCard<QToolButton>(*section, blur, "FilterLater")->isEnabled());

    inCard<QToolButton>(*section, blur, "FilterLater")->click();
    EXPECT_EQ(names(client), (QStringList{"Drop shadow", "Blur", "Blur 2"}));
    EXPECT_EQ(client.undoLabel(), "Reorder filters");
    // The cards stay; only their places change.
    EXPECT_EQ(section->cardOf(shadow), shadowCard);
    EXPECT_TRUE(inCard<QToolButton>(*section, blur, "FilterEarlier")->isEnabled());

    inCard<QCheckBox>(*section, blur, "FilterOn")->click();
    EXPECT_FALSE(filtersOf(client).at(1).toObject().value("enabled").toBool(true));
    EXPECT_EQ(client.undoLabel(), "Turn filter off");
    EXPECT_TRUE(section->cardOf(blur)->property("off").toBool());

    inCard<QToolButton>(*section, blur, "FilterRemove")->click();
    EXPECT_EQ(names(client), (QStringList{"Drop shadow", "Blur 2"}));
    EXPECT_EQ(client.undoLabel(), "Remove filter");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(names(client), (QStringList{"Drop shadow", "Blur", "Blur 2"}));
}

TEST(FiltersSection, AKnobDragIsLiveAndOneUndoStep) {
    CoreClient client;
    testing_support::openWithText(client);
    FiltersSection section(&client, redSource);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    ASSERT_TRUE(addFromMenu(section, "Blur"));
    const QString blur = idOf(client, 0);
    QWidget* card = section.cardOf(blur);
    QSlider* radius = card->findChild<QSlider*>();
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->value(), 12);
    QSignalSpy committed(&client, &CoreClient::committed);
    radius->setSliderDown(true);
    radius->setValue(30);
    section.flushQueuedEdits();
    radius->setValue(40);
    EXPECT_EQ(committed.count(), 0);
    radius->setSliderDown(false);
    EXPECT_EQ(storedFloat(recordValues(filtersOf(client).at(0).toObject()), "radius", 0), 40);
    EXPECT_EQ(section.cardOf(blur), card);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(storedFloat(recordValues(filtersOf(client).at(0).toObject()), "radius", 0), 12);
    EXPECT_EQ(radius->value(), 12);
}

TEST(FiltersSection, AKnobHeldStillMidDragIsStillOneUndoStepAndTheNextDragIsAnother) {
    CoreClient client;
    testing_support::openWithText(client);
    FiltersSection section(&client, redSource);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    ASSERT_TRUE(addFromMenu(section, "Blur"));
    const QString blur = idOf(client, 0);
    QSlider* radius = section.cardOf(blur)->findChild<QSlider*>();
    ASSERT_NE(radius, nullptr);
    const auto stored = [&] {
        return storedFloat(recordValues(filtersOf(client).at(0).toObject()), "radius", 0);
    };
    radius->setSliderDown(true);
    radius->setValue(30);
    section.flushQueuedEdits();
    // The hand rests longer than edits of one plain key stay joined.
    QThread::msleep(800);
    radius->setValue(40);
    section.flushQueuedEdits();
    radius->setSliderDown(false);
    // Pressed again at once: a gesture of its own.
    radius->setSliderDown(true);
    radius->setValue(50);
    section.flushQueuedEdits();
    radius->setSliderDown(false);
    EXPECT_EQ(stored(), 50);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(stored(), 40);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(stored(), 12);
    EXPECT_EQ(client.undoLabel(), "Add blur");
}

TEST(FiltersSection, AShaderIsDescribedOncePerShaderFileAndChange) {
    CoreClient client;
    testing_support::openWithText(client);
    FiltersSection section(&client, redSource);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    int described = 0;
    section.shaders().setDescriber([&](const QJsonObject&) {
        ++described;
        return QJsonObject{{"about", "Rounded"}, {"params", QJsonArray{}}};
    });
    ASSERT_TRUE(addFromMenu(section, "Shader"));
    const QString shader = idOf(client, 0);
    EXPECT_EQ(described, 1);
    section.refresh();
    section.refresh();
    section.setFilterProperty(shader, "corner_radius", typedFloat(20), "Corner radius");
    EXPECT_EQ(described, 1);
    auto* status = section.cardOf(shader)->findChild<QLabel*>("Caption");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "Rounded");

    QTemporaryDir folder;
    const QString file = folder.filePath("wave.glsl");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("void main() {}\n");
    written.close();
    section.setFilterProperty(shader, "file", QJsonObject{{"t", "path"}, {"v", file}},
                              "Shader file");
    EXPECT_EQ(described, 2);
    section.refresh();
    EXPECT_EQ(described, 2);
    ASSERT_TRUE(written.open(QIODevice::ReadWrite));
    ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                    QFileDevice::FileModificationTime));
    written.close();
    section.refresh();
    EXPECT_EQ(described, 3);
}

TEST(FiltersSection, ACardsColourIsPickedLiveAndTheCardWaitsForItsDialog) {
    CoreClient client;
    testing_support::openWithText(client);
    FiltersSection section(&client, redSource);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    ASSERT_TRUE(addFromMenu(section, "Outline"));
    const QString outline = idOf(client, 0);
    QPointer<QWidget> card = section.cardOf(outline);
    auto* swatch = card->findChild<QPushButton*>("field:color");
    ASSERT_NE(swatch, nullptr);
    swatch->click();
    QPointer<QColorDialog> dialog = card->findChild<QColorDialog*>();
    ASSERT_TRUE(dialog);
    dialog->setCurrentColor(QColor(255, 0, 255));
    section.flushQueuedEdits();
    // Live: the core has it, no committed step yet.
    EXPECT_EQ(client.undoLabel(), "Add outline");
    dialog->setCurrentColor(QColor(0, 0, 255));
    dialog->accept();
    const auto stored = [&] {
        return storedColor(recordValues(filtersOf(client).at(0).toObject()), "color", Qt::white);
    };
    EXPECT_EQ(stored(), QColor(0, 0, 255));
    EXPECT_EQ(client.undoLabel(), "Color");
    // The colour is part of the card's shape: the card is built anew once its dialog is gone.
    EXPECT_TRUE(testing_support::eventually([&] { return section.cardOf(outline) != card; }));
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(stored(), QColor(255, 255, 255));
}

TEST(FiltersSection, ASceneHasPictureFiltersOfItsOwn) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    FiltersSection section(&client, ids.two);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    EXPECT_FALSE(testing_support::menuLines(section.addMenu()).contains("Gain"));
    ASSERT_TRUE(addFromMenu(section, "Glow"));
    const QJsonArray filters = client.readers().scene(ids.two).value("filters").toArray();
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters.at(0).toObject().value("type_id"), "tandra.filter.glow");
    EXPECT_NE(section.cardOf(filters.at(0).toObject().value("id").toString()), nullptr);
}

}  // namespace
}  // namespace tandra

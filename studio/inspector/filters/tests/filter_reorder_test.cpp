// Filter cards dragged by their grips and moved with Alt and the arrows; the filters of installed
// plug-ins in the add menu and on their cards, over a plug-in host of the test's own.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "core/core_client.h"
#include "theme/drag_handle.h"
#include "theme/drag_reorder.h"
#include "inspector/filters/filter_commands.h"
#include "inspector/filters/filters_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "panels/rebuild_counts.h"
#include "sources/plugin_types.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::redSource;

QJsonArray filtersOf(const CoreClient& client, const QString& owner) {
    const QJsonObject source = client.readers().source(owner);
    return source.value("filters").toArray();
}

QStringList names(const CoreClient& client, const QString& owner = redSource) {
    QStringList out;
    for (const QJsonValue& filter : filtersOf(client, owner)) {
        out << filter.toObject().value("name").toString();
    }
    return out;
}

QString addNamed(CoreClient& client, const QString& owner, const QString& type,
                 const QString& name) {
    const QString id = CoreClient::newId();
    EXPECT_TRUE(
        client.transact("Add", QJsonArray{addFilterCommand(owner, id, type, name, {}, true)}));
    return id;
}

DragHandle* gripOf(FiltersSection& section, const QString& filterId) {
    QWidget* card = section.cardOf(filterId);
    return card != nullptr ? card->findChild<DragHandle*>("DragHandle") : nullptr;
}

// The cards in the order the section's layout shows them, by filter name.
QStringList shownOrder(FiltersSection& section, const CoreClient& client) {
    QList<QPair<int, QString>> placed;
    for (const QJsonValue& value : filtersOf(client, section.ownerId())) {
        const QJsonObject filter = value.toObject();
        if (QWidget* card = section.cardOf(filter.value("id").toString())) {
            placed << qMakePair(card->mapTo(&section, QPoint(0, 0)).y(),
                                filter.value("name").toString());
        }
    }
    std::sort(placed.begin(), placed.end());
    QStringList out;
    for (const auto& [y, name] : placed) {
        out << name;
    }
    return out;
}

TEST(DragReorder, AltAndTheArrowsAskForOnePlaceAtATime) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    DragReorder reorder(&host, Qt::Vertical);
    QList<QWidget*> rows;
    for (const char* id : {"a", "b", "c"}) {
        auto* row = new QWidget(&host);
        layout->addWidget(row);
        reorder.track(row, QString::fromLatin1(id), layout, {});
        rows << row;
    }
    reorder.track(nullptr, "x", layout, {});
    QSignalSpy moved(&reorder, &DragReorder::moved);
    QTest::keyClick(rows[0], Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(moved.size(), 0);
    QTest::keyClick(rows[0], Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(rows[2], Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(rows[2], Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(rows[1], Qt::Key_Down);
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0], (QVariantList{"a", "", 1}));
    EXPECT_EQ(moved[1], (QVariantList{"c", "", 1}));
}

TEST(DragReorder, TheGripNamesItsKeysAndItsCard) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString blur = addNamed(client, redSource, "tandra.filter.blur", "Blur");
    FiltersSection section(&client, redSource);
    DragHandle* grip = gripOf(section, blur);
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->toolTip(), "Drag to reorder (or Alt+↑/↓)");
    EXPECT_EQ(grip->accessibleName(), "Reorder Blur");
    EXPECT_EQ(grip->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(grip->row(), section.cardOf(blur));
}

TEST(DragReorder, ACardDroppedLastIsOneReorderAndAChangeWaitsForTheDrop) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString blur = addNamed(client, redSource, "tandra.filter.blur", "Blur");
    addNamed(client, redSource, "tandra.filter.glow", "Glow");
    const QString outline = addNamed(client, redSource, "tandra.filter.outline", "Outline");
    const int built = rebuildCounts().value("filter-card");
    FiltersSection section(&client, redSource);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    EXPECT_EQ(rebuildCounts().value("filter-card"), built + 3);
    section.resize(360, 900);
    section.show();
    ASSERT_TRUE(testing_support::exposed(&section));
    const QPointer<QWidget> blurCard = section.cardOf(blur);
    DragHandle* grip = gripOf(section, blur);
    ASSERT_NE(grip, nullptr);

    const QPoint start = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, start);
    // Past the middle of the last card: a slot opens below it while the card is held.
    QWidget* last = section.cardOf(outline);
    const QPoint below = grip->mapFromGlobal(last->mapToGlobal(QPoint(10, last->height() - 2)));
    QTest::mouseMove(grip, start + QPoint(0, 10));
    QTest::mouseMove(grip, below);
    EXPECT_EQ(section.reorder()->draggedRow(), blurCard.data());
    EXPECT_TRUE(blurCard->isHidden());
    QBoxLayout* cards = nullptr;
    for (QBoxLayout* layout : section.findChildren<QBoxLayout*>()) {
        cards = layout->indexOf(last) >= 0 ? layout : cards;
    }
    ASSERT_NE(cards, nullptr);
    QLayoutItem* after = cards->itemAt(cards->indexOf(last) + 1);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->widget(), nullptr);
    EXPECT_EQ(after->widget()->objectName(), "DragReorderSlot");
    // A change from elsewhere while the card is held builds nothing under the pointer.
    const QString gain = addNamed(client, redSource, "tandra.filter.shadow", "Shadow");
    EXPECT_EQ(section.cardOf(gain), nullptr);
    EXPECT_EQ(names(client), (QStringList{"Blur", "Glow", "Outline", "Shadow"}));

    QTest::mouseRelease(grip, Qt::LeftButton, {}, below);
    EXPECT_EQ(section.reorder()->draggedRow(), nullptr);
    // Dropped as the third of the rows it was dragged among.
    EXPECT_EQ(names(client), (QStringList{"Glow", "Outline", "Blur", "Shadow"}));
    EXPECT_EQ(client.undoLabel(), "Reorder filters");
    EXPECT_NE(section.cardOf(gain), nullptr);
    // The dragged card is the same widget, now in its new place: only the new card was built.
    EXPECT_EQ(section.cardOf(blur), blurCard.data());
    EXPECT_EQ(rebuildCounts().value("filter-card"), built + 4);
    EXPECT_TRUE(testing_support::eventually([&] {
        return shownOrder(section, client) == QStringList{"Glow", "Outline", "Blur", "Shadow"};
    }));
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(names(client), (QStringList{"Blur", "Glow", "Outline", "Shadow"}));
}

TEST(DragReorder, ACardLetGoWhereItWasSendsNothing) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString blur = addNamed(client, redSource, "tandra.filter.blur", "Blur");
    addNamed(client, redSource, "tandra.filter.glow", "Glow");
    FiltersSection section(&client, redSource);
    section.resize(360, 700);
    section.show();
    ASSERT_TRUE(testing_support::exposed(&section));
    DragHandle* grip = gripOf(section, blur);
    QSignalSpy finished(section.reorder(), &DragReorder::dragFinished);
    const QString undo = client.undoLabel();
    QTest::mousePress(grip, Qt::LeftButton, {}, grip->rect().center());
    QTest::mouseMove(grip, grip->rect().center() + QPoint(0, 12));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->rect().center() + QPoint(0, 12));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(client.undoLabel(), undo);
    EXPECT_EQ(names(client), (QStringList{"Blur", "Glow"}));
    EXPECT_EQ(shownOrder(section, client), (QStringList{"Blur", "Glow"}));
}

constexpr char kPlugins[] = R"({"plugins":[
  {"name":"Shaper","dir":"/p/shaper",
   "filter_types":[{"type_id":"plugin.shaper/voice","name":"Voice shaper"}]},
  {"name":"Old","dir":"/p/old","unrunnable":"needs a newer host",
   "filter_types":[{"type_id":"plugin.old/echo","name":"Echo"}]}
]})";

class PluginFilters : public ::testing::Test {
  protected:
    void SetUp() override {
        setPluginHostRequest([](const QByteArray&) { return QByteArray(kPlugins); });
    }
    void TearDown() override {
        setPluginHostRequest({});
        FiltersSection::setPluginSettingsMaker({});
    }
};

QString micOf(CoreClient& client) {
    const QString mic = CoreClient::newId();
    EXPECT_TRUE(client.transact(
        "Mic", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                      {"id", mic},
                                      {"type_id", "tandra.audio_input"},
                                      {"name", "Mic"},
                                      {"props", QJsonObject{{"values", QJsonObject{}}}}},
                          QJsonObject{{"cmd", "add_audio"}, {"source", mic}}}));
    return mic;
}

TEST_F(PluginFilters, TheMenuEndsWithThePluginsThatCanRun) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString mic = micOf(client);
    FiltersSection section(&client, mic);
    const QStringList lines = testing_support::menuLines(section.addMenu());
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{"Expander", "---", "Voice shaper"}));
    EXPECT_FALSE(lines.contains("Echo"));
    // A picture without sound has no sound group, and so no plug-in filters.
    FiltersSection picture(&client, redSource);
    EXPECT_FALSE(testing_support::menuLines(picture.addMenu()).contains("Voice shaper"));
}

TEST_F(PluginFilters, APluginFilterIsAddedByItsNameAndShowsItsPluginsSettings) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString mic = micOf(client);
    int made = 0;
    int refreshed = 0;
    QString madeFor;
    FiltersSection::setPluginSettingsMaker(
        [&](CoreClient*, const QString& filterId, const QString& typeId, QWidget* card,
            const QString& ownerId) {
            ++made;
            madeFor = typeId + " " + ownerId + " " + (filterId.isEmpty() ? "-" : "id");
            auto* label = new QLabel(QStringLiteral("plug-in settings"), card);
            label->setObjectName("PluginSettings");
            return PluginFilterSettings{label, [&refreshed] { ++refreshed; }};
        });
    FiltersSection section(&client, mic);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    QAction* entry = testing_support::menuEntry(section.addMenu(), "Voice shaper");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    entry->trigger();
    EXPECT_EQ(names(client, mic), (QStringList{"Voice shaper", "Voice shaper 2"}));
    EXPECT_EQ(client.undoLabel(), "Add Voice shaper");
    const QJsonObject first = filtersOf(client, mic).at(0).toObject();
    EXPECT_EQ(first.value("type_id"), "plugin.shaper/voice");
    EXPECT_TRUE(first.value("enabled").toBool(true));
    QWidget* card = section.cardOf(first.value("id").toString());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(madeFor, "plugin.shaper/voice " + mic + " id");
    EXPECT_NE(card->findChild<QLabel*>("PluginSettings"), nullptr);
    // No rows of its own: the plug-in's settings stand in for them.
    EXPECT_EQ(card->findChild<QFormLayout*>()->rowCount(), 0);
    const int before = refreshed;
    section.refresh();
    EXPECT_EQ(refreshed, before + 2);
    EXPECT_EQ(made, 2);
}

TEST_F(PluginFilters, ATypeSpelledWithCapitalsIsNoPlugin) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString mic = micOf(client);
    int made = 0;
    FiltersSection::setPluginSettingsMaker(
        [&](CoreClient*, const QString&, const QString&, QWidget*, const QString&) {
            ++made;
            return PluginFilterSettings{};
        });
    addNamed(client, mic, "Plugin.shaper/voice", "Loud");
    const QString plain = addNamed(client, mic, "plugin.shaper/voice", "Shaped");
    FiltersSection section(&client, mic);
    EXPECT_EQ(made, 1);
    EXPECT_NE(section.cardOf(plain), nullptr);
}

}  // namespace
}  // namespace tandra

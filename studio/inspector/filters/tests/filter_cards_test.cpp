// Filter cards of every kind over a client in memory: their rows, what each sends, and that
// building a card sends nothing.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/filters/filter_commands.h"
#include "inspector/filters/filter_values.h"
#include "inspector/filters/filters_section.h"
#include "inspector/filters/knob_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/typed_values.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::redSource;

QJsonArray filtersOf(const CoreClient& client, const QString& owner) {
    return client.readers().source(owner).value("filters").toArray();
}

QJsonObject lastFilter(const CoreClient& client, const QString& owner) {
    return filtersOf(client, owner).last().toObject();
}

QString addRaw(CoreClient& client, const QString& owner, const QString& type,
               const QJsonObject& values = {}) {
    const QString id = CoreClient::newId();
    EXPECT_TRUE(
        client.transact("Add", QJsonArray{addFilterCommand(owner, id, type, id, values, true)}))
        << type.toStdString();
    return id;
}

QString micOf(CoreClient& client, const QString& name = "Mic") {
    const QString mic = CoreClient::newId();
    EXPECT_TRUE(client.transact(
        name, QJsonArray{QJsonObject{{"cmd", "create_source"},
                                     {"id", mic},
                                     {"type_id", "tandra.audio_input"},
                                     {"name", name},
                                     {"props", QJsonObject{{"values", QJsonObject{}}}}},
                         QJsonObject{{"cmd", "add_audio"}, {"source", mic}}}));
    return mic;
}

// The labels of a card's form rows, top to bottom (a full-width row by its widget's text).
QStringList rowLabels(QWidget* card) {
    QStringList out;
    QFormLayout* form = card->findChild<QFormLayout*>();
    for (int row = 0; row < form->rowCount(); ++row) {
        if (QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole)) {
            out << qobject_cast<QLabel*>(label->widget())->text();
        } else if (QLayoutItem* span = form->itemAt(row, QFormLayout::SpanningRole)) {
            if (auto* check = qobject_cast<QCheckBox*>(span->widget())) {
                out << "[" + check->text() + "]";
            } else if (auto* text = qobject_cast<QLabel*>(span->widget())) {
                out << "(" + text->objectName() + ")";
            }
        }
    }
    return out;
}

QSlider* knob(QWidget* card, const QString& key) {
    QWidget* row = card->findChild<QWidget*>("knob:" + key);
    return row != nullptr ? row->findChild<QSlider*>() : nullptr;
}

TEST(FilterCards, AudioCardsShowTheirRowsAndBuildWithoutSending) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString mic = micOf(client);
    micOf(client, "Music");
    FiltersSection section(&client, mic);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    const QString eq = addRaw(client, mic, "tandra.filter.parametric_eq");
    const QString limiter = addRaw(client, mic, "tandra.filter.limiter");
    const QString gate = addRaw(client, mic, "tandra.filter.noise_gate");
    const QString compressor = addRaw(client, mic, "tandra.filter.compressor");
    const QString quiet = addRaw(client, mic, "tandra.filter.noise_suppress");
    QSignalSpy committed(&client, &CoreClient::committed);
    section.refresh();
    EXPECT_EQ(committed.count(), 0);

    const QStringList eqRows = rowLabels(section.cardOf(eq));
    ASSERT_EQ(eqRows.size(), 25);
    EXPECT_EQ(eqRows.mid(0, 2), (QStringList{"[Band 1]", "Band 1 type"}));
    EXPECT_EQ(eqRows.mid(10, 3), (QStringList{"Band 1 frequency", "Band 1 gain", "Band 1 Q"}));
    EXPECT_EQ(rowLabels(section.cardOf(limiter)), (QStringList{"(Caption)", "Ceiling", "Release"}));
    EXPECT_EQ(rowLabels(section.cardOf(gate)),
              (QStringList{"Opens above", "Closes below", "Attack", "Hold", "Release"}));
    EXPECT_EQ(rowLabels(section.cardOf(quiet)), (QStringList{"(Caption)"}));
    EXPECT_EQ(rowLabels(section.cardOf(compressor)).first(), "Sidechain");
    EXPECT_EQ(rowLabels(section.cardOf(compressor)).last(), "Knee");

    // Band 3 on: one step, and the card is built again with the switch on.
    QList<QCheckBox*> bands;
    for (QCheckBox* box : section.cardOf(eq)->findChildren<QCheckBox*>()) {
        if (box->text().startsWith("Band ")) {
            bands << box;
        }
    }
    ASSERT_EQ(bands.size(), 5);
    bands.at(2)->click();
    EXPECT_EQ(client.undoLabel(), "EQ band");
    EXPECT_TRUE(propBool(filtersOf(client, mic).at(0).toObject(), "band_3_enabled"));
    QWidget* rebuilt = section.cardOf(eq);
    ASSERT_NE(rebuilt, nullptr);
    int on = 0;
    for (QCheckBox* box : rebuilt->findChildren<QCheckBox*>()) {
        on += box->text() == "Band 3" && box->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(on, 1);

    // The sidechain lists the other source with sound, not the owner; "This source" is null.
    auto* sidechain = section.cardOf(compressor)->findChild<QComboBox*>("field:sidechain");
    ASSERT_NE(sidechain, nullptr);
    ASSERT_EQ(sidechain->count(), 2);
    EXPECT_EQ(sidechain->itemText(0), "This source");
    EXPECT_EQ(sidechain->itemText(1), "Music");
    sidechain->activated(1);
    EXPECT_EQ(client.undoLabel(), "Compressor sidechain");
    const QJsonObject stored = propValues(filtersOf(client, mic).at(3).toObject());
    EXPECT_EQ(stored.value("sidechain").toObject().value("t"), "node_ref");
    EXPECT_FALSE(stored.value("sidechain").toObject().value("v").toString().isEmpty());
}

TEST(FilterCards, AKnobShowsItsTextAndAKeyStepIsOneCommittedEdit) {
    CoreClient client;
    testing_support::openWithText(client);
    FiltersSection section(&client, redSource);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    const QString outline =
        addRaw(client, redSource, "tandra.filter.outline", {{"width", typedFloat(5000)}});
    section.refresh();
    QSlider* width = knob(section.cardOf(outline), "width");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->value(), 96);
    auto* text = width->parentWidget()->findChild<QLabel*>("Muted");
    EXPECT_EQ(text->text(), "96 px");
    // Shown clamped, not written back.
    EXPECT_EQ(propNumber(lastFilter(client, redSource).value("props").toObject(), "width", 0),
              5000);
    width->setValue(12);
    EXPECT_EQ(client.undoLabel(), "Width");
    EXPECT_EQ(propNumber(lastFilter(client, redSource).value("props").toObject(), "width", 0), 12);
    EXPECT_EQ(text->text(), "12 px");
}

TEST(FilterCards, TheEffectAndDevelopChoicesSendWhatTheyName) {
    CoreClient client;
    testing_support::openWithText(client);
    FiltersSection section(&client, redSource);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    const QString effect = addRaw(client, redSource, "tandra.filter.effect");
    const QString develop =
        addRaw(client, redSource, "tandra.filter.develop", {{"duration", typedFloat(3)}});
    section.refresh();
    auto* kinds = section.cardOf(effect)->findChild<QComboBox*>("field:effect");
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->currentText(), "B&W");
    kinds->activated(kinds->findData("duotone"));
    EXPECT_EQ(client.undoLabel(), "Effect: Duotone");
    // A new kind brings its colour rows.
    EXPECT_EQ(rowLabels(section.cardOf(effect)),
              (QStringList{"Effect", "Shadows", "Highlights", "Amount"}));

    auto* look = section.cardOf(develop)->findChild<QComboBox*>("field:look");
    ASSERT_NE(look, nullptr);
    QSignalSpy committed(&client, &CoreClient::committed);
    look->activated(look->findData("light_up"));
    ASSERT_EQ(committed.count(), 1);
    const QJsonArray commands = committed.first().first().toJsonArray();
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.at(0).toObject().value("key"), "look");
    EXPECT_EQ(commands.at(1).toObject().value("key"), "duration");
    EXPECT_EQ(client.undoLabel(), "Look");
    const QJsonObject now = filtersOf(client, redSource).at(1).toObject();
    EXPECT_EQ(propNumber(now.value("props").toObject(), "duration", 0), 2);
    EXPECT_EQ(rowLabels(section.cardOf(develop)),
              (QStringList{"Look", "Lights up when", "Lights up in", "Glow", "Starts after"}));
}

TEST(FilterCards, AChromaKeysAutomaticToleranceFollowsWhatWasFound) {
    CoreClient client;
    testing_support::openWithText(client);
    bool found = false;
    FiltersSection section(&client, redSource,
                           [&](const QString&, QColor* colour, double* tolerance) {
                               if (found) {
                                   *colour = QColor(0, 200, 0);
                                   *tolerance = 0.25;
                               }
                               return found;
                           });
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    const QString key =
        addRaw(client, redSource, "tandra.filter.chroma_key", {{"key", typedEnum("auto")}});
    section.refresh();
    QWidget* card = section.cardOf(key);
    EXPECT_EQ(rowLabels(card), (QStringList{"Background", "Found", "Tolerance", "Edge softness",
                                            "Spill cleanup", "Opacity"}));
    QSlider* tolerance = knob(card, "similarity");
    auto* text = tolerance->parentWidget()->findChild<QLabel*>("Muted");
    auto* automatic = tolerance->parentWidget()->findChild<QPushButton*>("AutoTolerance");
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(text->text(), "Auto");
    EXPECT_TRUE(automatic->isHidden());
    found = true;
    section.refresh();
    EXPECT_EQ(text->text(), "Auto · 250");
    EXPECT_EQ(tolerance->value(), 250);
    auto* foundText = card->findChild<QLabel*>("Muted");
    ASSERT_NE(foundText, nullptr);
    EXPECT_EQ(foundText->text(), "#00C800");

    tolerance->setValue(300);
    EXPECT_FALSE(automatic->isHidden());
    EXPECT_EQ(text->text(), "300");
    EXPECT_TRUE(propValues(lastFilter(client, redSource)).contains("similarity"));
    automatic->click();
    // The stored tolerance is gone: the found one shows again.
    EXPECT_FALSE(propValues(lastFilter(client, redSource)).contains("similarity"));
    EXPECT_TRUE(automatic->isHidden());
    EXPECT_EQ(text->text(), "Auto · 250");
}

TEST(FilterCards, AGradesChannelIsTheCardsOwnAndItsTintIsOneStep) {
    CoreClient client;
    testing_support::openWithText(client);
    FiltersSection section(&client, redSource);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    const QString first = addRaw(client, redSource, "tandra.filter.color_grade");
    const QString second = addRaw(client, redSource, "tandra.filter.color_grade");
    section.refresh();
    auto* channel = section.cardOf(first)->findChild<QComboBox*>("GradeChannel");
    ASSERT_NE(channel, nullptr);
    QSignalSpy committed(&client, &CoreClient::committed);
    channel->activated(1);
    EXPECT_EQ(committed.count(), 0);
    EXPECT_NE(knob(section.cardOf(first), "lift_r"), nullptr);
    EXPECT_EQ(knob(section.cardOf(first), "lift"), nullptr);
    EXPECT_NE(knob(section.cardOf(second), "lift"), nullptr);

    auto* shadows = section.cardOf(first)->findChild<QPushButton*>("tint:shadow");
    ASSERT_NE(shadows, nullptr);
    shadows->click();
    QColorDialog* dialog = section.findChild<QColorDialog*>("TintDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(255, 0, 0));
    dialog->accept();
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(committed.first().first().toJsonArray().size(), 3);
    EXPECT_EQ(client.undoLabel(), "Shadows tint");
    const QJsonObject props =
        filtersOf(client, redSource).at(0).toObject().value("props").toObject();
    EXPECT_EQ(propNumber(props, "tint_shadow_g", 1), 0);
    // The new tint paints a new card that keeps its channel.
    EXPECT_TRUE(testing_support::eventually([&] {
        QWidget* card = section.cardOf(first);
        return card != nullptr && card->findChild<QPushButton*>("tint:shadow") != shadows &&
               knob(card, "lift_r") != nullptr;
    }));
}

TEST(FilterCards, AnAmbientCardFollowsSourcesAndSaysWhatItSees) {
    CoreClient client;
    testing_support::openWithText(client);
    int answer = -1;
    FiltersSection section(&client, redSource, {}, nullptr,
                           [&](const QString&, QColor* colour, double* progress) {
                               *colour = QColor(0x20, 0x40, 0x60);
                               *progress = 1;
                               return answer;
                           });
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    const QString ambient = addRaw(client, redSource, "tandra.filter.ambient");
    section.refresh();
    QWidget* card = section.cardOf(ambient);
    EXPECT_EQ(rowLabels(card),
              (QStringList{"(Caption)", "Follows", "Now", "Color from", "Spread", "Strength",
                           "Ease", "Brightness ceiling", "Saturation cap"}));
    auto* follows = card->findChild<QToolButton*>("AmbientFollows");
    ASSERT_NE(follows, nullptr);
    EXPECT_EQ(follows->text(), "Choose sources or scenes…");
    QLabel* now = nullptr;
    for (QLabel* label : card->findChildren<QLabel*>("Muted")) {
        if (label->text() == "Shown once it's drawn") {
            now = label;
        }
    }
    ASSERT_NE(now, nullptr);
    // The Now row polls the renderer while the card shows.
    section.show();
    answer = 1;
    EXPECT_TRUE(testing_support::eventually([&] { return now->text() == "Matching #204060"; }));

    // Following a scene from the menu: one step, and the button names it.
    follows->menu()->aboutToShow();
    QAction* scene = nullptr;
    for (QAction* action : follows->menu()->actions()) {
        if (action->isCheckable() && action->text() != "Text") {
            scene = action;
        }
    }
    ASSERT_NE(scene, nullptr);
    scene->setChecked(true);
    EXPECT_EQ(client.undoLabel(), "Ambient follows");
    EXPECT_TRUE(follows->text().endsWith("(whatever's showing)")) << follows->text().toStdString();

    // By position brings the blend width knob.
    auto* spread = card->findChild<QComboBox*>("field:spread");
    spread->activated(spread->findData("by_position"));
    EXPECT_EQ(rowLabels(section.cardOf(ambient)).last(), "Blend width");
}

TEST(FilterCards, ThePanelsAmbientProbeReachesItsFiltersSection) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString ambient = addRaw(client, redSource, "tandra.filter.ambient");
    InspectorPanel panel(client);
    QStringList asked;
    panel.setAmbientProbe([&](const QString& filterId, QColor* colour, double* progress) {
        asked << filterId;
        *colour = QColor(0x10, 0x20, 0x30);
        *progress = 1;
        return 1;
    });
    panel.show();
    panel.showItem(testing_support::redLayer);
    ASSERT_NE(panel.filtersSection(), nullptr);
    EXPECT_TRUE(testing_support::eventually([&] { return asked.contains(ambient); }));
}

}  // namespace
}  // namespace tandra

// The inspector over a client in memory: what it shows for the selected layer and what its rows
// send, seen in the core's state.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/framings_section.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/text_debounce.h"
#include "inspector/typed_values.h"
#include "testing/qt_eventually.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::redLayer;
using testing_support::redSource;
using testing_support::textLayer;
using testing_support::textSource;
using testing_support::valuesOf;

QString textOf(const CoreClient& client) {
    return storedText(valuesOf(client, textSource), "text");
}

QColor storedColour(const CoreClient& client, const QString& source) {
    return storedColor(valuesOf(client, source), "color", Qt::transparent);
}

bool saveFraming(CoreClient& client, const QString& item, const QString& name) {
    return client.transact(
        "Save framing",
        QJsonArray{QJsonObject{
            {"cmd", "save_framing"}, {"item", item}, {"id", CoreClient::newId()}, {"name", name}}});
}

TEST(InspectorPanel, StartsOnTheEmptyPage) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    EXPECT_EQ(panel.stack()->currentIndex(), 0);
    EXPECT_EQ(panel.formKey(), "");
    panel.showItem(redLayer);
    EXPECT_EQ(panel.stack()->currentIndex(), 1);
    EXPECT_EQ(panel.formKey(), redLayer + "tandra.color");
    const int rebuilds = panel.rebuildCount();
    panel.showItem(redLayer);
    EXPECT_EQ(panel.rebuildCount(), rebuilds);
}

TEST(InspectorPanel, NewColoursLeaveTheFormAndANewLookRebuildsIt) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    ThemeManager& themes = ThemeManager::instance();
    const QString token = QStringLiteral("color.accent.strong");
    const QColor kept = themes.color(token);
    const int rebuilds = panel.rebuildCount();
    themes.setColours({{token, QColor("#123456")}});
    EXPECT_EQ(panel.rebuildCount(), rebuilds) << "the style sheet brings the colours";
    themes.setColours({{token, kept}});
    ASSERT_FALSE(themes.lastChangeColorsOnly());
    emit themes.themeChanged();
    EXPECT_EQ(panel.rebuildCount(), rebuilds + 1);
}

TEST(InspectorPanel, AColourPickedInTheDialogIsOneUndoStep) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    FieldRow* row = panel.sourceRow("color");
    ASSERT_NE(row, nullptr);
    row->swatch()->click();
    QColorDialog* dialog = row->colorDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget()->window(), panel.window());
    dialog->setCurrentColor(QColor(0, 0, 255));
    dialog->setCurrentColor(QColor(0, 255, 0));
    dialog->accept();
    EXPECT_EQ(storedColour(client, redSource), QColor(0, 255, 0));
    EXPECT_EQ(client.undoLabel(), "Change color");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(storedColour(client, redSource), QColor(255, 0, 0));
    // The refresh shows the stored colour again on the same swatch.
    EXPECT_EQ(panel.sourceRow("color"), row);
    EXPECT_TRUE(row->swatch()->styleSheet().contains("rgba(255,0,0,255)"));
}

TEST(InspectorPanel, ACancelledPickPutsTheColourBack) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    FieldRow* row = panel.sourceRow("color");
    row->swatch()->click();
    row->colorDialog()->setCurrentColor(QColor(0, 255, 0));
    row->colorDialog()->reject();
    client.settle();
    EXPECT_EQ(storedColour(client, redSource), QColor(255, 0, 0));
}

TEST(InspectorPanel, TypedTextReachesTheTextSourceAfterTheWait) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(textLayer);
    FieldRow* row = panel.sourceRow("text");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->textBox()->toPlainText(), "Hello");
    QSignalSpy waited(panel.textDebounce()->timer(), &QTimer::timeout);
    row->textBox()->setPlainText("Hello there");
    EXPECT_EQ(textOf(client), "Hello");
    ASSERT_TRUE(waited.wait(testing_support::hangLimitMs));
    EXPECT_EQ(textOf(client), "Hello there");
    EXPECT_EQ(client.undoLabel(), "Edit text");
}

TEST(InspectorPanel, TypedTextIsSentWhenTheBoxLosesFocus) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(textLayer);
    QPlainTextEdit* box = panel.sourceRow("text")->textBox();
    box->setPlainText("Typed");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
    EXPECT_FALSE(panel.textDebounce()->waiting());
    EXPECT_EQ(textOf(client), "Typed");
}

TEST(InspectorPanel, TypedTextGoesToItsOwnLayerWhenAnotherIsShown) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(textLayer);
    panel.sourceRow("text")->textBox()->setPlainText("Not lost");
    panel.showItem(redLayer);
    EXPECT_EQ(textOf(client), "Not lost");
    EXPECT_EQ(storedColour(client, redSource), QColor(255, 0, 0));
    EXPECT_FALSE(panel.textDebounce()->waiting());
}

TEST(InspectorPanel, TypedTextIsSentBeforeTheFormIsRebuilt) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(textLayer);
    panel.sourceRow("text")->textBox()->setPlainText("Before the rebuild");
    const int rebuilds = panel.rebuildCount();
    // A new framing changes the form's key: the form is built anew.
    ASSERT_TRUE(saveFraming(client, textLayer, "Wide"));
    EXPECT_GT(panel.rebuildCount(), rebuilds);
    EXPECT_EQ(textOf(client), "Before the rebuild");
    ASSERT_NE(panel.sourceRow("text"), nullptr);
    EXPECT_EQ(panel.sourceRow("text")->textBox()->toPlainText(), "Before the rebuild");
}

TEST(InspectorPanel, TheFormWaitsForItsOwnDialogBeforeItIsRebuilt) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    QPointer<FieldRow> row = panel.sourceRow("color");
    row->swatch()->click();
    QPointer<QColorDialog> dialog = row->colorDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    const int rebuilds = panel.rebuildCount();
    ASSERT_TRUE(saveFraming(client, redLayer, "Close"));
    EXPECT_EQ(panel.rebuildCount(), rebuilds);
    EXPECT_TRUE(row);
    EXPECT_TRUE(dialog);
    dialog->setCurrentColor(QColor(0, 0, 255));
    dialog->accept();
    EXPECT_EQ(storedColour(client, redSource), QColor(0, 0, 255));
    ASSERT_TRUE(eventually([&] { return panel.rebuildCount() > rebuilds; }));
    EXPECT_TRUE(panel.formKey().contains("Close"));
    ASSERT_NE(panel.framingsSection(), nullptr);
    EXPECT_EQ(panel.framingsSection()->moveButtons().size(), 1);
}

TEST(InspectorPanel, AFocusedNumberBoxShowsTheUndoneValueAndSendsNothingStale) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.show();
    ASSERT_TRUE(testing_support::exposed(&panel));
    panel.activateWindow();
    ASSERT_TRUE(testing_support::active(&panel));
    panel.showItem(textLayer);
    QDoubleSpinBox* size = panel.sourceRow("size")->numberBox();
    size->setFocus();
    ASSERT_TRUE(eventually([&] { return size->hasFocus(); }));
    EXPECT_EQ(size->value(), 65);
    size->setValue(120);
    EXPECT_DOUBLE_EQ(storedFloat(valuesOf(client, textSource), "size", 0), 120.0 / 1080);
    QSignalSpy committed(&client, &CoreClient::committed);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(size->value(), 65);
    size->clearFocus();
    QMetaObject::invokeMethod(size, "editingFinished");
    EXPECT_EQ(committed.count(), 0);
    EXPECT_FALSE(valuesOf(client, textSource).contains("size"));
}

TEST(InspectorPanel, AChoiceIsComparedWithTheStoredValue) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(textLayer);
    QComboBox* weight = panel.sourceRow("weight")->choiceBox();
    EXPECT_EQ(weight->currentData().toInt(), 600);
    ASSERT_TRUE(client.transact("Bold", QJsonArray{QJsonObject{{"cmd", "set_property"},
                                                               {"node", textSource},
                                                               {"key", "weight"},
                                                               {"value", typedFloat(700)}}}));
    EXPECT_EQ(weight->currentData().toInt(), 700);
    QSignalSpy committed(&client, &CoreClient::committed);
    emit weight->activated(weight->findData(700));
    EXPECT_EQ(committed.count(), 0);
    // The entry the list showed when it was built is a change now.
    emit weight->activated(weight->findData(600));
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(storedFloat(valuesOf(client, textSource), "weight", 0), 600);
}

TEST(InspectorPanel, AnOpacityDragIsLiveAndSettlesAsOneStepOnRelease) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    QSlider* slider = panel.layerRow("opacity")->slider();
    ASSERT_NE(slider, nullptr);
    QSignalSpy committed(&client, &CoreClient::committed);
    slider->setSliderDown(true);
    slider->setValue(70);
    slider->setValue(40);
    EXPECT_EQ(committed.count(), 0);
    slider->setSliderDown(false);
    EXPECT_EQ(committed.count(), 1);
    const auto opacity = [&] {
        return testing_support::layerOf(client, ids.one, redLayer).value("opacity").toDouble(1);
    };
    EXPECT_DOUBLE_EQ(opacity(), 0.4);
    EXPECT_TRUE(client.undoLabel().startsWith("Opacity ")) << client.undoLabel().toStdString();
    ASSERT_TRUE(client.undo());
    EXPECT_DOUBLE_EQ(opacity(), 1.0);
    EXPECT_EQ(slider->value(), 100);
}

// The hand rests on the slider longer than edits of one plain key stay joined: the press is
// still one undo step, and a press right after it another.
TEST(InspectorPanel, AnOpacityDragHeldStillMidWayIsStillOneStep) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    const auto opacity = [&] {
        return testing_support::layerOf(client, ids.one, redLayer).value("opacity").toDouble(1);
    };
    QPointer<QSlider> slider = panel.layerRow("opacity")->slider();
    ASSERT_NE(slider, nullptr);
    slider->setSliderDown(true);
    slider->setValue(70);
    QThread::msleep(800);
    slider->setValue(40);
    slider->setSliderDown(false);
    EXPECT_DOUBLE_EQ(opacity(), 0.4);
    slider = panel.layerRow("opacity")->slider();
    ASSERT_NE(slider, nullptr);
    slider->setSliderDown(true);
    slider->setValue(20);
    slider->setSliderDown(false);
    EXPECT_DOUBLE_EQ(opacity(), 0.2);
    ASSERT_TRUE(client.undo());
    EXPECT_DOUBLE_EQ(opacity(), 0.4);
    ASSERT_TRUE(client.undo());
    EXPECT_DOUBLE_EQ(opacity(), 1.0);
}

TEST(InspectorPanel, SeveralPickedLayersShareOneEdit) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    client.setLayerSelection({redLayer, textLayer});
    EXPECT_EQ(panel.formKey(), "multi:" + redLayer + "," + textLayer);
    EXPECT_EQ(panel.sourceRow("color"), nullptr);
    EXPECT_EQ(panel.filtersSection(), nullptr);
    QCheckBox* visible = panel.layerRow("visible")->toggle();
    EXPECT_EQ(visible->checkState(), Qt::Checked);
    visible->click();
    EXPECT_FALSE(testing_support::layerOf(client, ids.one, redLayer).value("visible").toBool(true));
    EXPECT_FALSE(
        testing_support::layerOf(client, ids.one, textLayer).value("visible").toBool(true));
    EXPECT_EQ(client.undoLabel(), "Hide layer (2 layers)");
    ASSERT_TRUE(client.undo());
    ASSERT_TRUE(client.transact(
        "Hide", QJsonArray{QJsonObject{
                    {"cmd", "set_item_visible"}, {"item", textLayer}, {"visible", false}}}));
    EXPECT_EQ(panel.layerRow("visible")->toggle()->checkState(), Qt::PartiallyChecked);
    client.setLayerSelection({redLayer});
    EXPECT_EQ(panel.formKey(), redLayer + "tandra.color");
}

TEST(InspectorPanel, ADeletedLayerLeavesTheEmptyPage) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(textLayer);
    ASSERT_TRUE(client.transact("Remove", client.removeItemCommands({textLayer})));
    EXPECT_EQ(panel.stack()->currentIndex(), 0);
    EXPECT_EQ(panel.selectedItem(), "");
    const int rebuilds = panel.rebuildCount();
    ASSERT_TRUE(client.transact(
        "Hide", QJsonArray{QJsonObject{
                    {"cmd", "set_item_visible"}, {"item", redLayer}, {"visible", false}}}));
    EXPECT_EQ(panel.rebuildCount(), rebuilds);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

const QString freeRed = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b1");
const QString freeText = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b2");

TEST(InspectorPanel, TheNameFieldRenamesTheSourceAndShowsARefusal) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(textLayer);
    ASSERT_NE(panel.nameField(), nullptr);
    EXPECT_EQ(panel.nameField()->text(), "Words");
    panel.nameField()->setText("  Title  ");
    emit panel.nameField()->editingFinished();
    EXPECT_EQ(client.readers().displayName(textSource), "Title");
    EXPECT_EQ(client.undoLabel(), "Rename");
    panel.nameField()->setText("   ");
    emit panel.nameField()->editingFinished();
    EXPECT_EQ(client.readers().displayName(textSource), "Title");
    EXPECT_EQ(panel.nameField()->text(), "Title");
}

TEST(InspectorPanel, LayoutFieldsMoveOneOrEveryPickedLayer) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    ASSERT_TRUE(
        testing_support::addFreeLayer(client, ids.one, freeRed, redSource, 3, {0.1, 0.2}, 0.5));
    ASSERT_TRUE(
        testing_support::addFreeLayer(client, ids.one, freeText, textSource, 4, {0.3, 0.2}, 0.25));
    InspectorPanel panel(client);
    panel.showItem(freeRed);
    FieldRow* x = panel.placementRow("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->numberBox()->value(), 108);
    x->numberBox()->setValue(216);
    const auto pos = [&](const QString& item) {
        return testing_support::layerOf(client, ids.one, item)
            .value("placement")
            .toObject()
            .value("transform")
            .toObject()
            .value("pos")
            .toArray();
    };
    EXPECT_DOUBLE_EQ(pos(freeRed).at(0).toDouble(), 0.2);
    EXPECT_EQ(client.undoLabel(), "Edit layout");

    client.setLayerSelection({freeRed, freeText});
    ASSERT_TRUE(panel.formKey().startsWith("multi:"));
    FieldRow* y = panel.placementRow("y");
    ASSERT_NE(y, nullptr);
    y->numberBox()->setValue(540);
    EXPECT_DOUBLE_EQ(pos(freeRed).at(1).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(pos(freeText).at(1).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(pos(freeText).at(0).toDouble(), 0.3);
    EXPECT_EQ(client.undoLabel(), "Edit layout (2 layers)");
    EXPECT_TRUE(panel.placementRow("x")->field().mixed);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(InspectorPanel, AFocusedLineSendsOnlyWhatWasTypedInIt) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString picture = CoreClient::newId();
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Picture",
        QJsonArray{QJsonObject{
            {"cmd", "create_source"},
            {"id", picture},
            // A type without rows of its own: its stored path is a line box.
            {"type_id", "tandra.slideshow"},
            {"name", "Picture"},
            {"props",
             QJsonObject{{"values",
                          QJsonObject{{"file", QJsonObject{{"t", "path"}, {"v", "/a.png"}}}}}}}}}));
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, picture, 5, {0, 0}, 0.5));
    InspectorPanel panel(client);
    panel.show();
    ASSERT_TRUE(testing_support::exposed(&panel));
    panel.activateWindow();
    ASSERT_TRUE(testing_support::active(&panel));
    panel.showItem(layer);
    QLineEdit* file = panel.sourceRow("file")->lineBox();
    ASSERT_NE(file, nullptr);
    file->setFocus();
    ASSERT_TRUE(eventually([&] { return file->hasFocus(); }));
    file->setText("/b.png");
    file->setModified(true);
    emit file->editingFinished();
    EXPECT_EQ(storedText(valuesOf(client, picture), "file"), "/b.png");
    QSignalSpy committed(&client, &CoreClient::committed);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(file->text(), "/a.png");
    file->clearFocus();
    emit file->editingFinished();
    EXPECT_EQ(committed.count(), 0);
    EXPECT_EQ(storedText(valuesOf(client, picture), "file"), "/a.png");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

bool lock(CoreClient& client, const QString& item, bool locked) {
    return client.transact(
        "Lock",
        QJsonArray{QJsonObject{{"cmd", "set_item_locked"}, {"item", item}, {"locked", locked}}});
}

TEST(InspectorPanel, ALockedLayerGreysItsLayoutAndOffersUnlock) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    ASSERT_TRUE(
        testing_support::addFreeLayer(client, ids.one, freeRed, redSource, 3, {0.1, 0.2}, 0.5));
    ASSERT_TRUE(
        testing_support::addFreeLayer(client, ids.one, freeText, textSource, 4, {0.3, 0.2}, 0.25));
    InspectorPanel panel(client);
    panel.showItem(freeRed);
    ASSERT_NE(panel.lockNote(), nullptr);
    EXPECT_TRUE(panel.lockNote()->isHidden());
    ASSERT_TRUE(lock(client, freeRed, true));
    EXPECT_FALSE(panel.lockNote()->isHidden());
    EXPECT_FALSE(panel.placementRow("x")->widget()->isEnabled());
    EXPECT_EQ(panel.lockNote()->findChild<QLabel*>("Caption")->text(),
              "Locked: this layer can't be moved or resized.");
    // Every field of the Layout and Crop groups moves, sizes or turns the layer, so none stays
    // live: the skew, the 3D turn and the aspect link once did. (A colour layer has no crop.)
    ASSERT_NE(panel.findChild<QWidget*>("LayoutFields"), nullptr);
    for (const char* group : {"LayoutFields", "CropFields"}) {
        const auto* fields = panel.findChild<QWidget*>(group);
        if (fields == nullptr) {
            continue;
        }
        int editors = 0;
        for (const QWidget* editor : fields->findChildren<QWidget*>()) {
            if (qobject_cast<const QAbstractSpinBox*>(editor) || qobject_cast<const QAbstractButton*>(editor)) {
                ++editors;
                EXPECT_FALSE(editor->isEnabled()) << group << " " << editor->metaObject()->className() << " "
                                                  << editor->accessibleName().toStdString();
            }
        }
        EXPECT_GT(editors, 0) << group;
    }

    client.setLayerSelection({freeRed, freeText});
    EXPECT_EQ(panel.lockNote()->findChild<QLabel*>("Caption")->text(),
              "Locked: 1 of these layers can't be moved or resized.");
    EXPECT_TRUE(panel.placementRow("x")->widget()->isEnabled());
    ASSERT_TRUE(lock(client, freeText, true));
    EXPECT_FALSE(panel.placementRow("x")->widget()->isEnabled());
    panel.lockNote()->findChild<QPushButton*>("LinkButton")->click();
    EXPECT_FALSE(testing_support::layerOf(client, ids.one, freeRed).value("locked").toBool());
    EXPECT_FALSE(testing_support::layerOf(client, ids.one, freeText).value("locked").toBool());
    EXPECT_EQ(client.undoLabel(), "Unlock layer (2 layers)");
    EXPECT_TRUE(panel.lockNote()->isHidden());
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(InspectorPanel, TypedTextIsSentWhenThePanelCloses) {
    CoreClient client;
    testing_support::openWithText(client);
    {
        InspectorPanel panel(client);
        panel.showItem(textLayer);
        panel.sourceRow("text")->textBox()->setPlainText("Last words");
    }
    EXPECT_EQ(textOf(client), "Last words");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(InspectorPanel, ANestedSceneLayerCropsWholePixels) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString nested = CoreClient::newId();
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, nested, QString());
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 7);
    item.insert("content", QJsonObject{{"kind", "scene"}, {"scene", ids.two}});
    item.insert("placement", testing_support::freePlacement({0.5, 0.5}, 0.25));
    layer.insert("item", item);
    ASSERT_TRUE(client.transact("Nest", QJsonArray{layer}));
    InspectorPanel panel(client);
    panel.showItem(nested);
    EXPECT_EQ(panel.formKey(), nested);
    EXPECT_EQ(panel.sourceRow("color"), nullptr);
    ASSERT_NE(panel.cropRow("crop_left"), nullptr);
    panel.cropRow("crop_top")->numberBox()->setValue(12);
    const QJsonObject crop =
        testing_support::layerOf(client, ids.one, nested).value("crop").toObject();
    EXPECT_EQ(crop.value("top").toInt(), 12);
    EXPECT_EQ(crop.value("left").toInt(), 0);
    EXPECT_EQ(client.undoLabel(), "Crop");
    ASSERT_NE(panel.filtersSection(), nullptr);
}

// The crop rows as the panel shows them: left/right then top/bottom, each row two whole-pixel
// boxes, for every layer the renderer crops, and none where it ignores the crop.
QList<QWidget*> shownCropRows(InspectorPanel& panel) {
    QCoreApplication::processEvents();
    QList<QWidget*> rows;
    for (QWidget* row : panel.findChildren<QWidget*>(QStringLiteral("CropFields"))) {
        if (row->isVisibleTo(&panel)) {
            rows << row;
        }
    }
    return rows;
}

TEST(InspectorPanel, CroppedKindsShowTwoCropRowsAndTheOthersNone) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString nested = CoreClient::newId();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, nested, QString());
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 7);
    item.insert("content", QJsonObject{{"kind", "scene"}, {"scene", ids.two}});
    item.insert("placement", testing_support::freePlacement({0.5, 0.5}, 0.25));
    layer.insert("item", item);
    ASSERT_TRUE(client.transact("Nest", QJsonArray{layer}));
    const struct {
        const char* type;  // empty: the nested scene
        int rows;
    } cases[] = {{"", 2}, {"tandra.media", 2}, {"tandra.chat", 2}, {"tandra.image", 2}, {"tandra.text", 0},
                 {"tandra.color", 0}};
    int sceneItem = 10;
    for (const auto& kind : cases) {
        const QString type = QString::fromUtf8(kind.type);
        QString shown = nested;
        if (type == "tandra.text") {
            shown = testing_support::textLayer;
        } else if (!type.isEmpty()) {
            const QString source = CoreClient::newId();
            shown = CoreClient::newId();
            ASSERT_TRUE(client.transact("Add", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                      {"id", source},
                                                                      {"type_id", type},
                                                                      {"name", type},
                                                                      {"props", QJsonObject{{"values", QJsonObject{}}}}}}))
                << kind.type;
            ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, shown, source, ++sceneItem, {0.1, 0.1}, 0.2))
                << kind.type;
        }
        InspectorPanel panel(client);
        panel.show();
        panel.showItem(shown);
        const QList<QWidget*> rows = shownCropRows(panel);
        ASSERT_EQ(rows.size(), kind.rows) << kind.type;
        if (kind.rows == 0) {
            continue;
        }
        for (QWidget* row : rows) {
            EXPECT_EQ(row->findChildren<QDoubleSpinBox*>().size(), 2) << kind.type;
        }
        QDoubleSpinBox* left = rows.first()->findChildren<QDoubleSpinBox*>().value(0);
        QDoubleSpinBox* bottom = rows.last()->findChildren<QDoubleSpinBox*>().value(1);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(bottom, nullptr);
        left->setValue(300);
        bottom->setValue(40);
        const QJsonObject crop = testing_support::layerOf(client, ids.one, shown).value("crop").toObject();
        EXPECT_EQ(crop.value("left").toInt(), 300) << kind.type;
        EXPECT_EQ(crop.value("bottom").toInt(), 40) << kind.type;
        EXPECT_EQ(crop.value("right").toInt(), 0) << kind.type;
    }
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(InspectorPanel, AlignmentButtonsSendOnEveryClick) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(textLayer);
    FieldRow* align = panel.sourceRow("align");
    ASSERT_NE(align, nullptr);
    auto* left = align->widget()->findChild<QToolButton*>("left");
    auto* center = align->widget()->findChild<QToolButton*>("center");
    ASSERT_TRUE(left && center);
    EXPECT_TRUE(left->isChecked());
    center->click();
    EXPECT_EQ(storedText(valuesOf(client, textSource), "align"), "center");
    EXPECT_EQ(client.undoLabel(), "Text alignment");
    EXPECT_TRUE(center->isChecked());
    QSignalSpy committed(&client, &CoreClient::committed);
    center->click();
    EXPECT_EQ(committed.count(), 1);
    ASSERT_TRUE(client.undo());
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(left->isChecked());
}

}  // namespace
}  // namespace tandra

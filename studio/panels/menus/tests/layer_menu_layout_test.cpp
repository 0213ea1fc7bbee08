// The layer menu's entries for each kind of layer: which exist, in which order, with which
// labels, states and tooltips, and what the clipboard and the selection change in them.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

#include "core/core_client.h"
#include "panels/layer_batches.h"
#include "panels/layers_panel.h"
#include "panels/menus/layer_menu_hooks.h"
#include "panels/menus/scene_refresh.h"
#include "panels/rows/layer_row_widget.h"
#include "panels/rows/layer_rows.h"
#include "testing/popup_menu.h"
#include "testing/studio_fixture.h"
#include "web/interact_window.h"

namespace tandra {
namespace {

using testing_support::menuEntry;
using testing_support::menuLines;

const QString greenSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b1");
const QString greenLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b1");
const QString dividerLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b2");
const QString nestedLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b3");

QJsonObject freeLayer(const QString& scene, const QString& canvas, const QString& item,
                      const QString& source, bool locked) {
    QJsonObject add = testing_support::fullLayer(scene, canvas, item, source);
    QJsonObject record = add.value("item").toObject();
    record.insert("placement", testing_support::freePlacement(QPointF(0.4, 0.5), 0.5));
    record.insert("locked", locked);
    record.insert("scene_item_id", 5);
    add.insert("item", record);
    return add;
}

// Scene One holds the red layer (full canvas), a divider, a green layer placed freely, and a
// layer that shows scene Two.
struct Layers {
    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    std::unique_ptr<LayersPanel> panel;

    explicit Layers(bool lockedGreen = false) {
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        QJsonObject divider = testing_support::fullLayer(ids.one, canvas, dividerLayer, QString());
        QJsonObject record = divider.value("item").toObject();
        record.insert("content", QJsonObject{{"kind", "divider"}});
        record.insert("scene_item_id", 0);
        divider.insert("item", record);
        QJsonObject nested = testing_support::fullLayer(ids.one, canvas, nestedLayer, QString());
        QJsonObject shown = nested.value("item").toObject();
        shown.insert("content", QJsonObject{{"kind", "scene"}, {"scene", ids.two}});
        shown.insert("scene_item_id", 6);
        nested.insert("item", shown);
        // One at a time, each on top of those before.
        for (const QJsonObject& add :
             {divider, freeLayer(ids.one, canvas, greenLayer, greenSource, lockedGreen), nested}) {
            QJsonObject placed = add;
            placed.insert("index", client.readers().editItems(ids.one).size());
            const QJsonArray commands =
                add.value("item").toObject().value("id") == greenLayer
                    ? QJsonArray{testing_support::colourSource(greenSource, "Green", 0, 1, 0),
                                 placed}
                    : QJsonArray{placed};
            EXPECT_TRUE(client.transact("Fill", commands));
        }
        panel = std::make_unique<LayersPanel>(client);
        panel->rebuild();
    }

    QStringList lines(const QString& layer) {
        QMenu menu;
        panel->fillLayerMenu(&menu, layer);
        return menuLines(&menu);
    }
};

class LayerMenuLayout : public ::testing::Test {
  protected:
    void TearDown() override { layermenu::setClipboardReader({}); }
};

TEST_F(LayerMenuLayout, ADividerHasItsNameAndRemoveOnly) {
    Layers f;
    EXPECT_EQ(f.lines(dividerLayer), (QStringList{"Name divider…", "---", "Remove"}));
    QMenu menu;
    f.panel->fillLayerMenu(&menu, dividerLayer);
    EXPECT_EQ(menuEntry(&menu, "Name divider…")->shortcut(), renameShortcut());
    menuEntry(&menu, "Remove")->trigger();
    EXPECT_EQ(f.client.undoLabel(), "Remove layer");
}

TEST_F(LayerMenuLayout, ASourceLayersEntriesInOrder) {
    Layers f;
    const QStringList lines = f.lines(greenLayer);
    // The first line that begins with the text ("[off]" may follow).
    auto at = [&](const QString& text) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i) == text || lines.at(i).startsWith(text + " [off]")) {
                return i;
            }
        }
        return qsizetype{-1};
    };
    ASSERT_EQ(lines.value(0), "Rename…");
    EXPECT_EQ(lines.value(1), "Replace source…");
    EXPECT_LT(at("Replace source…"), at("Visible"));
    EXPECT_LT(at("Visible"), at("Locked in the preview"));
    EXPECT_LT(at("Locked in the preview"), at("Clip to layer below"));
    EXPECT_LT(at("Clip to layer below"), at("Show transition"));
    EXPECT_LT(at("Show transition"), at("Hide transition"));
    EXPECT_LT(at("Hide transition"), at("Order"));
    EXPECT_LT(at("Order"), at("Transform"));
    EXPECT_LT(at("Transform"), at("Copy filters"));
    EXPECT_LT(at("Copy filters"), at("Paste filters"));
    EXPECT_LT(at("Paste filters"), at("Duplicate"));
    EXPECT_LT(at("Duplicate"), at("Copy layer"));
    EXPECT_LT(at("Copy layer"), at("Paste layer"));
    EXPECT_LT(at("Paste layer"), at("Show again (same source)"));
    EXPECT_EQ(lines.last(), "Remove");
    QMenu menu;
    f.panel->fillLayerMenu(&menu, greenLayer);
    QAction* clip = menuEntry(&menu, "Clip to layer below");
    EXPECT_TRUE(clip->isCheckable());
    EXPECT_FALSE(clip->isChecked());
    QAction* visible = menuEntry(&menu, "Visible");
    EXPECT_TRUE(visible->isCheckable());
    EXPECT_TRUE(visible->isChecked());
    EXPECT_EQ(menuEntry(&menu, "Rename…")->shortcut(), renameShortcut());
    visible->trigger();
    EXPECT_EQ(f.client.undoLabel(), "Hide layer");
}

// A display capture's layer switches what it shows right below "Replace source…"; a colour's has
// no such entry.
TEST_F(LayerMenuLayout, ACaptureLayerOffersItsCaptureSubmenu) {
    Layers f;
    const QString screen = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b4");
    const QString screenLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b4");
    QJsonObject capture = testing_support::colourSource(screen, "Screen", 0, 0, 0);
    capture["type_id"] = "tandra.display_capture";
    capture.remove("props");
    const QString canvas = f.client.readers().mainCanvas().value("id").toString();
    QJsonObject placed = freeLayer(f.ids.one, canvas, screenLayer, screen, false);
    placed.insert("index", f.client.readers().editItems(f.ids.one).size());
    QJsonObject record = placed.value("item").toObject();
    record.insert("scene_item_id", 7);
    placed.insert("item", record);
    ASSERT_TRUE(f.client.transact("Screen", QJsonArray{capture, placed}));
    f.panel->rebuild();
    QMenu menu;
    f.panel->fillLayerMenu(&menu, screenLayer);
    ASSERT_GE(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions().at(1)->text(), "Replace source…");
    QAction* switcher = menu.actions().at(2);
    ASSERT_NE(switcher->menu(), nullptr);
    EXPECT_EQ(switcher->text(), "Capture");
    EXPECT_EQ(switcher->menu()->objectName(), "CaptureSwitchMenu");
    QMenu colour;
    f.panel->fillLayerMenu(&colour, greenLayer);
    EXPECT_EQ(menuEntry(&colour, "Capture"), nullptr);
}

// A web page's layer reloads it and opens the window to work it through the handlers the window
// installs; without them both entries are there, disabled.
TEST_F(LayerMenuLayout, AWebPageLayerReloadsAndInteractsThroughTheWindowsHandlers) {
    Layers f;
    const QString page = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b5");
    const QString pageLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b5");
    QJsonObject browser = testing_support::colourSource(page, "Alerts", 0, 0, 0);
    browser["type_id"] = "tandra.browser";
    browser.remove("props");
    const QString canvas = f.client.readers().mainCanvas().value("id").toString();
    QJsonObject placed = freeLayer(f.ids.one, canvas, pageLayer, page, false);
    placed.insert("index", f.client.readers().editItems(f.ids.one).size());
    QJsonObject record = placed.value("item").toObject();
    record.insert("scene_item_id", 8);
    placed.insert("item", record);
    ASSERT_TRUE(f.client.transact("Page", QJsonArray{browser, placed}));
    f.panel->rebuild();
    const auto entries = [&](QMenu* menu) {
        f.panel->fillLayerMenu(menu, pageLayer);
        return std::pair{menu->findChild<QAction*>("WebReloadPage"),
                         menu->findChild<QAction*>("WebInteract")};
    };
    {
        QMenu menu;
        const auto [reload, interact] = entries(&menu);
        ASSERT_TRUE(reload && interact);
        EXPECT_EQ(interact->text(), QStringLiteral("Interact\u2026"));
        EXPECT_FALSE(reload->isEnabled());
        EXPECT_FALSE(interact->isEnabled());
        EXPECT_LT(menu.actions().indexOf(reload), menu.actions().indexOf(interact));
    }
    QStringList reloaded;
    QStringList held;
    setWebPageReloader([&](const QString& id) {
        reloaded << id;
        return true;
    });
    webinteract::Handlers handlers;
    handlers.setInteracting = [&](const QString& id, bool on) {
        held << id + (on ? " on" : " off");
        return true;
    };
    handlers.sendInput = [](const QString&, const QJsonObject&) { return true; };
    handlers.picture = [](const QString&, quint64, quint64*) { return QImage(); };
    webinteract::setHandlers(std::move(handlers));
    {
        QMenu menu;
        const auto [reload, interact] = entries(&menu);
        ASSERT_TRUE(reload && interact);
        ASSERT_TRUE(reload->isEnabled() && interact->isEnabled());
        reload->trigger();
        interact->trigger();
    }
    WebInteractWindow* window = webinteract::findWindow(page);
    ASSERT_NE(window, nullptr) << "the menu opened the page's window";
    EXPECT_EQ(window->windowTitle(), "Interact: Alerts");
    EXPECT_EQ(window->parentWidget(), f.panel->window());
    delete window;
    setWebPageReloader({});
    webinteract::setHandlers({});
    EXPECT_EQ(reloaded, QStringList{page});
    EXPECT_EQ(held.count(page + " off"), 1) << "the closed window let the page go";
    // Other sources get neither entry.
    QMenu colour;
    f.panel->fillLayerMenu(&colour, greenLayer);
    EXPECT_EQ(colour.findChild<QAction*>("WebInteract"), nullptr);
}

// The core keeps the first layer pinned on top of the later ones: the bottom is whichever layer
// the layout holds first.
TEST_F(LayerMenuLayout, TheBottomLayerCannotClipAndAFullCanvasLayerHasNoTransform) {
    Layers f;
    const QJsonArray items = f.client.readers().editItems(f.ids.one);
    ASSERT_EQ(items.size(), 4);
    const QString bottom = items.at(0).toObject().value("id").toString();
    QMenu menu;
    f.panel->fillLayerMenu(&menu, bottom);
    QAction* clip = menuEntry(&menu, "Clip to layer below");
    EXPECT_FALSE(clip->isChecked());
    EXPECT_FALSE(clip->isEnabled());
    EXPECT_FALSE(menuEntry(&menu, "Send to back")->isEnabled());
    EXPECT_FALSE(menuEntry(&menu, "Send backward")->isEnabled());
    EXPECT_TRUE(menuEntry(&menu, "Bring to front")->isEnabled());
    // Above the divider: the layer under it is the base.
    const qsizetype aboveDivider = [&] {
        for (qsizetype i = 1; i < items.size(); ++i) {
            if (items.at(i - 1).toObject().value("id").toString() == dividerLayer) {
                return i;
            }
        }
        return qsizetype{-1};
    }();
    ASSERT_GT(aboveDivider, 1);
    QMenu above;
    f.panel->fillLayerMenu(&above, items.at(aboveDivider).toObject().value("id").toString());
    EXPECT_TRUE(menuEntry(&above, "Clip to layer below")->isEnabled());
    QMenu full;
    f.panel->fillLayerMenu(&full, testing_support::redLayer);
    EXPECT_EQ(menuEntry(&full, "Transform"), nullptr);
}

TEST_F(LayerMenuLayout, ALockedLayerKeepsTheTransformCopyButNotItsPlacements) {
    Layers f(true);
    QMenu menu;
    f.panel->fillLayerMenu(&menu, greenLayer);
    EXPECT_TRUE(menuEntry(&menu, "Locked in the preview")->isChecked());
    EXPECT_TRUE(menuEntry(&menu, "Copy transform")->isEnabled());
    EXPECT_FALSE(menuEntry(&menu, "Center")->isEnabled());
    EXPECT_FALSE(menuEntry(&menu, "Fit to canvas")->isEnabled());
    EXPECT_FALSE(menuEntry(&menu, "Reset size, rotation and skew")->isEnabled());
    // Nothing copied yet.
    EXPECT_FALSE(menuEntry(&menu, "Paste transform")->isEnabled());
    layermenu::setClipboardReader([] { return layermenu::ClipboardState{true}; });
    QMenu again;
    f.panel->fillLayerMenu(&again, greenLayer);
    EXPECT_TRUE(menuEntry(&again, "Paste transform")->isEnabled());
}

TEST_F(LayerMenuLayout, ThreeSelectedLayersNameTheirCount) {
    Layers f;
    f.client.setLayerSelection({greenLayer, testing_support::redLayer, nestedLayer});
    const QStringList lines = f.lines(greenLayer);
    EXPECT_TRUE(lines.contains("Visible (3 layers)"));
    EXPECT_TRUE(lines.contains("Remove 3 layers"));
    EXPECT_TRUE(lines.contains("> Paste transform (3 layers) [off]"));
    // The lock is this layer's alone.
    EXPECT_TRUE(lines.contains("Locked in the preview"));
}

TEST_F(LayerMenuLayout, ANestedSceneLayerIsAReference) {
    Layers f;
    QMenu menu;
    f.panel->fillLayerMenu(&menu, nestedLayer);
    EXPECT_EQ(menuEntry(&menu, "Duplicate"), nullptr);
    EXPECT_EQ(menuEntry(&menu, "Copy settings"), nullptr);
    EXPECT_EQ(menuEntry(&menu, "Timer"), nullptr);
    QAction* copy = menuEntry(&menu, "Copy layer");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->toolTip().startsWith("A nested scene's layer is a reference"));
    EXPECT_NE(menuEntry(&menu, "Show this scene again"), nullptr);
    EXPECT_NE(menuEntry(&menu, "Screenshot this scene"), nullptr);
}

TEST_F(LayerMenuLayout, PastingALayerFollowsTheClipboard) {
    Layers f;
    {
        QMenu menu;
        f.panel->fillLayerMenu(&menu, greenLayer);
        QAction* paste = menuEntry(&menu, "Paste layer");
        ASSERT_NE(paste, nullptr);
        EXPECT_FALSE(paste->isEnabled());
        EXPECT_EQ(paste->toolTip(), "Copy a layer first");
    }
    layermenu::setClipboardReader([] {
        return layermenu::ClipboardState{false, true, "Desk cam", true};
    });
    QMenu menu;
    f.panel->fillLayerMenu(&menu, greenLayer);
    QAction* paste = menuEntry(&menu, "Paste layer (Desk cam)");
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    EXPECT_EQ(menuLines(paste->menu()),
              (QStringList{"As a separate copy [off]", "Linked to the original", "As a mirror"}));
    EXPECT_EQ(menuEntry(paste->menu(), "As a separate copy [off]"), nullptr);
    EXPECT_EQ(paste->menu()->actions().at(0)->toolTip(),
              "Desk cam is a camera or capture card, which can only be open once: paste it "
              "linked, or as a mirror");
    QSignalSpy asked(f.panel.get(), &LayersPanel::pasteLayerRequested);
    menuEntry(paste->menu(), "As a mirror")->trigger();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 2);

    layermenu::setClipboardReader([] {
        return layermenu::ClipboardState{false, true, "Logo", false};
    });
    QMenu plain;
    f.panel->fillLayerMenu(&plain, greenLayer);
    QAction* pastePlain = menuEntry(&plain, "Paste layer (Logo)");
    ASSERT_NE(pastePlain, nullptr);
    EXPECT_EQ(menuLines(pastePlain->menu()),
              (QStringList{"As a separate copy", "Linked to the original"}));
    EXPECT_EQ(pastePlain->menu()->actions().at(0)->toolTip(),
              "A new, separate copy of Logo, placed on top");
}

TEST_F(LayerMenuLayout, ReplaceSourceFollowsItsHook) {
    Layers f;
    QStringList asked;
    {
        auto guard = std::make_unique<QObject>();
        layermenu::setReplaceSourceHandler(guard.get(),
                                           [&](const QString& layer) { asked << layer; });
        QMenu menu;
        f.panel->fillLayerMenu(&menu, greenLayer);
        QAction* replace = menuEntry(&menu, "Replace source…");
        ASSERT_NE(replace, nullptr);
        EXPECT_FALSE(replace->toolTip().isEmpty());
        replace->trigger();
        EXPECT_EQ(asked, QStringList{greenLayer});
        // The guard goes while the menu is open: the entry does nothing then.
        guard.reset();
        replace->trigger();
        EXPECT_EQ(asked, QStringList{greenLayer});
    }
    QMenu later;
    f.panel->fillLayerMenu(&later, greenLayer);
    EXPECT_EQ(menuEntry(&later, "Replace source…"), nullptr);
}

TEST_F(LayerMenuLayout, TheTransitionsAtOnceAnEffectOrAPack) {
    Layers f;
    {
        QMenu menu;
        f.panel->fillLayerMenu(&menu, greenLayer);
        QAction* show = menuEntry(&menu, "Show transition");
        ASSERT_NE(show, nullptr);
        const QStringList lines = menuLines(show->menu());
        EXPECT_EQ(lines.first(), "Appears at once");
        EXPECT_TRUE(show->menu()->actions().first()->isChecked());
        EXPECT_EQ(lines.last(), "From the pack…");
        // The ampersand shows as written.
        EXPECT_TRUE(lines.contains("Toss && land"));
        menuEntry(&menu, "Hide transition")->menu()->actions().first()->trigger();
        EXPECT_EQ(f.client.undoLabel(), "Hide at once");
    }
    const QJsonObject item = [&] {
        for (const QJsonValue& one : f.client.readers().mainItems(f.ids.one)) {
            if (one.toObject().value("id").toString() == greenLayer) {
                return one.toObject();
            }
        }
        return QJsonObject();
    }();
    const Batch pack = itemPackTransitionBatch(item, true, "sparkle-burst", "Sparkle burst");
    EXPECT_EQ(pack.label, "Show transition: Sparkle burst");
    ASSERT_EQ(pack.commands.size(), 1);
    const QJsonObject command = pack.commands.at(0).toObject();
    EXPECT_EQ(command.value("cmd"), "set_item_transition");
    EXPECT_EQ(command.value("item"), greenLayer);
    EXPECT_EQ(command.value("show"), true);
    EXPECT_EQ(command.value("transition").toObject(),
              (QJsonObject{{"duration_ms", 300},
                           {"effect", "pack"},
                           {"pack", QJsonObject{{"id", "sparkle-burst"}}}}));
    if (f.client.transact(pack.label, pack.commands)) {
        f.panel->rebuild();
        QMenu menu;
        f.panel->fillLayerMenu(&menu, greenLayer);
        QAction* show = menuEntry(&menu, "Show transition");
        const QList<QAction*> entries = show->menu()->actions();
        EXPECT_TRUE(entries.last()->text().startsWith("Pack: "));
        EXPECT_TRUE(entries.last()->isChecked());
        EXPECT_FALSE(entries.first()->isChecked());
    }
}

// The rows know the clip group and the whole-canvas placement they show.
TEST_F(LayerMenuLayout, TheRowsMarkClipBasesAndWholeCanvasLayers) {
    Layers f;
    QJsonArray items = f.client.readers().editItems(f.ids.one);
    // The layer over the divider clips to the one under it.
    qsizetype divider = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).toObject().value("id").toString() == dividerLayer) {
            divider = i;
        }
    }
    ASSERT_GT(divider, 0);
    ASSERT_LT(divider, items.size() - 1);
    const QJsonObject above = items.at(divider + 1).toObject();
    const QString under = items.at(divider - 1).toObject().value("id").toString();
    const Batch clip = clipBatch(above, true);
    ASSERT_TRUE(f.client.transact(clip.label, clip.commands));
    f.panel->rebuild();
    QHash<QString, LayerRow> rows;
    for (const LayerRow& row : f.panel->rows()) {
        rows.insert(row.id, row);
    }
    EXPECT_TRUE(rows.value(above.value("id").toString()).clipped);
    EXPECT_FALSE(rows.value(above.value("id").toString()).clipBase);
    EXPECT_TRUE(rows.value(under).clipBase);
    EXPECT_FALSE(rows.value(under).clipped);
    EXPECT_TRUE(rows.value(testing_support::redLayer).fullCanvas);
    EXPECT_FALSE(rows.value(greenLayer).fullCanvas);
    // What the row widgets say.
    LayerRow base = rows.value(under);
    base.fullCanvas = false;
    const LayerRowWidget baseRow(base);
    const QLabel* baseName = baseRow.findChild<QLabel*>();
    ASSERT_NE(baseName, nullptr);
    EXPECT_EQ(baseName->toolTip(), "Layers above are clipped to this one");
    EXPECT_TRUE(baseName->font().underline());
    LayerRow hidden = rows.value(testing_support::redLayer);
    hidden.visible = false;
    const LayerRowWidget hiddenRow(hidden);
    const QLabel* hiddenName = hiddenRow.findChild<QLabel*>();
    ASSERT_NE(hiddenName, nullptr);
    EXPECT_EQ(hiddenName->toolTip(), "Fills the whole canvas");
    EXPECT_EQ(hiddenName->objectName(), "Caption");
    QStringList tips;
    for (const QToolButton* button : hiddenRow.findChildren<QToolButton*>()) {
        tips << button->toolTip();
    }
    EXPECT_TRUE(tips.contains("Lock (stop accidental moves)")) << tips.join("|").toStdString();
    EXPECT_TRUE(tips.contains("Show"));
}

}  // namespace
}  // namespace tandra

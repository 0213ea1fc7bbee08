// The layer menu's copy and paste entries for source settings and layer style, over a client
// in memory: their labels, enabled states and tooltips, and what a paste reaches.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

#include "core/core_client.h"
#include "panels/layer_batches.h"
#include "panels/layer_copy_entries.h"
#include "panels/layers_panel.h"
#include "panels/settings_clipboard.h"
#include "panels/style_clipboard.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString kText = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f101");
const QString kText2 = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f102");
const QString kTextLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f201");
const QString kText2Layer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f202");
const QString kTextAgain = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f203");
const QString kHalf = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f204");
const QString kDividerA = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f301");
const QString kDividerB = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f302");

QAction* action(QMenu* menu, const QString& text) {
    for (QAction* entry : menu->actions()) {
        if (entry->text() == text) {
            return entry;
        }
    }
    return nullptr;
}

QMenu* submenu(QMenu* menu, const QString& text) {
    QAction* entry = action(menu, text);
    return entry ? entry->menu() : nullptr;
}

// Scene One: the red layer filling the canvas; two text sources, the first shown twice; a half
// opaque red layer; two dividers.
struct Fixture {
    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    QString canvas = client.readers().mainCanvas().value("id").toString();
    LayersPanel panel{client};
    QList<QString> notices;

    Fixture() {
        style::forget();
        settingsclip::forget();
        QJsonArray setup{textSource(kText, "Title"),
                         textSource(kText2, "Subtitle"),
                         layer(kTextLayer, 2, kText, "{}"),
                         layer(kText2Layer, 3, kText2, "{}"),
                         layer(kTextAgain, 4, kText, "{}"),
                         layer(kHalf, 5, testing_support::redSource, R"({"opacity":0.5})")};
        for (const QString& divider : {kDividerA, kDividerB}) {
            for (const QJsonValue& command :
                 dividerBatch(divider, ids.one, canvas, -1, {}).commands) {
                setup.append(command);
            }
        }
        EXPECT_TRUE(client.transact("Setup", setup));
        QObject::connect(&client, &CoreClient::notice,
                         [this](const QString& text) { notices.append(text); });
    }
    static QJsonObject textSource(const QString& id, const QString& name) {
        return {{"cmd", "create_source"},
                {"id", id},
                {"type_id", "tandra.text"},
                {"name", name},
                {"props", QJsonObject{{"values", QJsonObject{}}}}};
    }
    QJsonObject layer(const QString& id, int number, const QString& source, const char* extra) {
        QJsonObject add = testing_support::fullLayer(ids.one, canvas, id, source);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", number);
        item.insert("placement", testing_support::freePlacement({0.1 * number, 0.1}, 0.25));
        const QJsonObject more = QJsonDocument::fromJson(extra).object();
        for (auto it = more.begin(); it != more.end(); ++it) {
            item.insert(it.key(), it.value());
        }
        add.insert("item", item);
        return add;
    }
    QJsonObject item(const QString& id) const {
        for (const QJsonValue& value : client.readers().mainItems(ids.one)) {
            if (value.toObject().value("id").toString() == id) {
                return value.toObject();
            }
        }
        return {};
    }
};

TEST(LayerCopyEntries, NothingCopied) {
    Fixture f;
    QMenu menu;
    f.panel.fillLayerMenu(&menu, kTextLayer);
    QAction* paste = action(&menu, "Paste settings");
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_EQ(paste->toolTip(), "Copy a source's settings first");
    QMenu* style = submenu(&menu, "Paste style");
    ASSERT_NE(style, nullptr);
    EXPECT_FALSE(style->isEnabled());
    ASSERT_NE(action(&menu, "Copy settings"), nullptr);
    EXPECT_EQ(action(&menu, "Copy settings")->toolTip(),
              "This source's own settings, to paste onto another text. What makes it itself (what "
              "it follows, its device, file or words) stays with each one.");
}

// A text's settings copied: a colour layer can't take them and the tooltip says whose they are;
// the selection's text sources take them, each once, the colour one untouched.
TEST(LayerCopyEntries, SettingsGoOntoSourcesOfTheirKind) {
    Fixture f;
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, kTextLayer);
        action(&menu, "Copy settings")->trigger();
    }
    EXPECT_EQ(f.notices.value(0), "Copied Title's settings");
    EXPECT_EQ(settingsclip::copiedTypeId(), "tandra.text");
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, kHalf);
        QAction* paste = action(&menu, "Paste settings");
        ASSERT_NE(paste, nullptr);
        EXPECT_FALSE(paste->isEnabled());
        EXPECT_EQ(paste->toolTip(),
                  "The copied settings are a Text's: they go only onto a text source");
    }
    // Three layers selected, two sources of the kind (one shown twice) and a colour one.
    f.client.setLayerSelection({kText2Layer, kTextLayer, kTextAgain, kHalf});
    QMenu menu;
    f.panel.fillLayerMenu(&menu, kText2Layer);
    QAction* paste = action(&menu, "Paste settings to 2 sources");
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_EQ(paste->toolTip(), "Give this text the copied settings (one undo step)");
    // Alone, a layer pastes onto its own source.
    f.client.setLayerSelection({});
    QMenu alone;
    f.panel.fillLayerMenu(&alone, kText2Layer);
    EXPECT_NE(action(&alone, "Paste settings"), nullptr);
    // A scene layer and a divider get no settings entries.
    EXPECT_EQ(
        settingsclip::sourcesOfLayers(f.client, {kText2Layer, kTextLayer, kTextAgain, kHalf, kDividerA}),
        (QStringList{kText2, kText, testing_support::redSource}));
}

TEST(LayerCopyEntries, SettingsPasteStatus) {
    const struct {
        const char* report;
        const char* status;
    } rows[] = {
        {R"({"applied":[["a",[]]],"skipped":[]})", "Pasted settings to 1 source"},
        {R"({"applied":[["a",[]],["b",[]]],"skipped":[{"reason":"a different kind of source","source":"c"}]})",
         "Pasted settings to 2 sources; 1 of another kind skipped"},
        {R"({"applied":[["a",[]]],"skipped":[{"reason":"a different kind of source","source":"c"},{"reason":"a different kind of source","source":"d"}]})",
         "Pasted settings to 1 source; 2 of another kind skipped"},
        {R"({"applied":[],"skipped":[{"reason":"a different kind of source","source":"c"}]})",
         "Nothing to paste there: the copied settings are for another kind of source"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(settingsclip::pasteStatus(QJsonDocument::fromJson(row.report).object()),
                  QString::fromUtf8(row.status));
    }
}

// Which parts a copied style holds, and a paste of one part alone.
TEST(LayerCopyEntries, StyleParts) {
    const auto json = [](const char* text) { return QJsonDocument::fromJson(text).object(); };
    const struct {
        const char* style;
        QStringList parts;
    } rows[] = {
        {R"({"version":1,"border":{"border":null,"with_colors":true}})", {"border"}},
        {R"({"version":1,"border":{"border":null,"with_colors":false}})", {"border_shape"}},
        {R"({"version":1,"opacity":0.5,"transform":{},"crop":{}})", {"crop", "transform", "blend"}},
        {R"({"version":1})", {}},
    };
    for (const auto& row : rows) {
        QApplication::clipboard()->clear();
        style::forget();
        auto* data = new QMimeData;
        data->setData("application/x-tandra-style+json", row.style);
        QApplication::clipboard()->setMimeData(data);
        EXPECT_EQ(style::copiedParts(), row.parts) << row.style;
    }
    const QJsonObject full = json(
        R"({"version":1,"border":{"border":null,"with_colors":true},"blend":"normal","opacity":0.5,"crop":{}})");
    EXPECT_EQ(style::restrictedTo(full, {"blend"}),
              json(R"({"version":1,"blend":"normal","opacity":0.5})"));
    EXPECT_EQ(style::restrictedTo(full, {"border_shape"}),
              json(R"({"version":1,"border":{"border":null,"with_colors":false}})"));
    EXPECT_EQ(style::restrictedTo(full, {}), full);
    EXPECT_EQ(style::partLabel("blend"), "Opacity & blend");
    EXPECT_EQ(style::partLabel("nothing"), "nothing");
    style::forget();
}

// One part copied: the notice names it, the paste submenu offers it alone; "All style" says
// "Copied style"; "Size and position" copies and pastes on its own.
TEST(LayerCopyEntries, StyleCopiedPartByPart) {
    Fixture f;
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, kHalf);
        QMenu* copy = submenu(&menu, "Copy style");
        ASSERT_NE(copy, nullptr);
        action(copy, "Opacity && blend")->trigger();
    }
    EXPECT_EQ(f.notices.value(0), "Copied opacity & blend");
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, kTextLayer);
        QMenu* paste = submenu(&menu, "Paste style");
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(paste->isEnabled());
        EXPECT_TRUE(action(paste, "Everything copied")->isEnabled());
        for (const auto& [part, label] : style::partTable()) {
            QAction* entry = action(paste, QString(label).replace("&", "&&"));
            ASSERT_NE(entry, nullptr) << label.toStdString();
            EXPECT_EQ(entry->isEnabled(), part == "blend") << label.toStdString();
        }
        action(paste, "Opacity && blend")->trigger();
    }
    EXPECT_EQ(f.item(kTextLayer).value("opacity").toDouble(), 0.5);
    EXPECT_EQ(f.client.undoLabel(), "Paste opacity & blend");
    EXPECT_EQ(f.notices.value(1), "Pasted opacity & blend to 1 layer");
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, kHalf);
        action(submenu(&menu, "Copy style"), "All style")->trigger();
    }
    EXPECT_EQ(f.notices.value(2), "Copied style");
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, kHalf);
        action(submenu(&menu, "Copy style"), "Size and position")->trigger();
    }
    EXPECT_EQ(f.notices.value(3), "Copied size and position");
    EXPECT_EQ(style::copiedParts(), QStringList{"transform"});
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, kText2Layer);
        action(submenu(&menu, "Paste style"), "Size and position")->trigger();
    }
    EXPECT_EQ(f.item(kText2Layer).value("placement"), f.item(kHalf).value("placement"));
}

// Every layer of the scene but its dividers takes everything copied, in one step.
TEST(LayerCopyEntries, EverythingCopiedToEveryLayerInTheScene) {
    Fixture f;
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, kHalf);
        action(submenu(&menu, "Copy style"), "Opacity && blend")->trigger();
    }
    QSignalSpy committed(&f.client, &CoreClient::committed);
    {
        QMenu menu;
        f.panel.fillLayerMenu(&menu, kTextLayer);
        action(submenu(&menu, "Paste style"), "Everything copied, to every layer in this scene")
            ->trigger();
    }
    ASSERT_EQ(committed.count(), 1);
    for (const QString& id : {testing_support::redLayer, kTextLayer, kText2Layer, kTextAgain}) {
        EXPECT_EQ(f.item(id).value("opacity").toDouble(), 0.5) << id.toStdString();
    }
    for (const QJsonValue& command : committed.at(0).at(0).toJsonArray()) {
        const QString item = command.toObject().value("item").toString();
        EXPECT_NE(item, kDividerA);
        EXPECT_NE(item, kDividerB);
    }
}

}  // namespace
}  // namespace tandra

// The docks' marks for web pages that did not load, over a client in memory with a page-state
// reader of the test's own.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "core/core_client.h"
#include "panels/layers_panel.h"
#include "panels/rows/layer_row_widget.h"
#include "panels/scenes_panel.h"
#include "panels/web_mark_delegate.h"
#include "panels/web_marks.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QString kPageA = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000b101");
const QString kPageB = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000b102");

QJsonObject page(const QString& id, const QString& name) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", "tandra.browser"},
            {"name", name},
            {"props", QJsonObject{{"values", QJsonObject{}}}}};
}

QJsonObject layerOf(const QString& scene, const QString& canvas, const QString& source, int number,
                    bool visible = true) {
    QJsonObject add = testing_support::fullLayer(scene, canvas, CoreClient::newId(), source);
    QJsonObject item = add.value("item").toObject();
    item.insert("scene_item_id", number);
    item.insert("visible", visible);
    add.insert("item", item);
    return add;
}

QJsonObject sceneLayer(const QString& scene, const QString& canvas, const QString& shown) {
    QJsonObject add = layerOf(scene, canvas, QString(), 5);
    QJsonObject item = add.value("item").toObject();
    item.insert("content", QJsonObject{{"kind", "scene"}, {"scene", shown}});
    add.insert("item", item);
    return add;
}

struct Fixture {
    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    QString canvas = client.readers().mainCanvas().value("id").toString();
    QHash<QString, QJsonObject> states;
    int asked = 0;
    BrowserStateReader reader = [this](const QString& id) {
        ++asked;
        return states.value(id);
    };
    static QJsonObject failed(const char* reason, const char* message) {
        return {{"state", "failed"}, {"reason", reason}, {"message", message}};
    }
};

QList<QLabel*> badges(LayersPanel& panel) {
    QList<QLabel*> found;
    for (int i = 0; i < panel.list()->count(); ++i) {
        auto* row = qobject_cast<LayerRowWidget*>(panel.list()->itemWidget(panel.list()->item(i)));
        if (row && row->webBadge()) {
            found.append(row->webBadge());
        }
    }
    return found;
}

// A page shown by three layers is asked once a pass; its failure shows on every one of them and
// goes again once the page loads.
TEST(WebMarks, TheLayersOfAFailedPageAreMarked) {
    Fixture f;
    ASSERT_TRUE(f.client.transact(
        "Pages",
        {page(kPageA, "Alerts"), layerOf(f.ids.one, f.canvas, kPageA, 2),
         layerOf(f.ids.one, f.canvas, kPageA, 3), layerOf(f.ids.one, f.canvas, kPageA, 4)}));
    LayersPanel panel(f.client);
    panel.rebuild();
    ASSERT_EQ(badges(panel).size(), 3);
    f.states.insert(kPageA, Fixture::failed("timed out", "The page took too long."));
    panel.setBrowserStateReader(f.reader);
    EXPECT_EQ(f.asked, 1);
    for (QLabel* badge : badges(panel)) {
        EXPECT_TRUE(badge->isVisibleTo(badge->parentWidget()));
        EXPECT_EQ(badge->toolTip(),
                  "The page took too long.\nViewers see nothing here until it loads.");
    }
    // A second installation keeps the one timer.
    const qsizetype timers = panel.findChildren<QTimer*>().size();
    panel.setBrowserStateReader(f.reader);
    EXPECT_EQ(panel.findChildren<QTimer*>().size(), timers);
    // The page loads: within the poll the marks go.
    f.states.insert(kPageA, QJsonObject{{"state", "loaded"}});
    ASSERT_TRUE(eventually([&] {
        for (QLabel* badge : badges(panel)) {
            if (badge->isVisibleTo(badge->parentWidget()) || !badge->toolTip().isEmpty()) {
                return false;
            }
        }
        return true;
    }));
}

// A failed page in a nested scene marks that scene and the one showing it; a hidden layer's
// page marks nothing; two failures are listed sorted under the heading.
TEST(WebMarks, ScenesShowingAFailedPageAreMarked) {
    Fixture f;
    ASSERT_TRUE(f.client.transact("Pages", {page(kPageA, "Alerts"), page(kPageB, "Chat box"),
                                            layerOf(f.ids.two, f.canvas, kPageB, 2),
                                            sceneLayer(f.ids.one, f.canvas, f.ids.two),
                                            layerOf(f.ids.one, f.canvas, kPageA, 6, false)}));
    ScenesPanel panel(f.client);
    f.states.insert(kPageA, Fixture::failed("no network", "Can't reach the page."));
    f.states.insert(kPageB, Fixture::failed("404", "Not found."));
    panel.setBrowserStateReader(f.reader);
    const QString heading = "A web page here didn't load (it's see-through on air until it does):";
    EXPECT_EQ(panel.webWarnings().value(f.ids.one), "Chat box: 404");
    EXPECT_EQ(panel.webWarnings().value(f.ids.two), "Chat box: 404");
    QListWidgetItem* one = panel.list()->item(0);
    EXPECT_EQ(one->data(WebMarkDelegate::kWarningRole).toString(), "Chat box: 404");
    // Under the row's own tooltip.
    EXPECT_EQ(one->toolTip(), "On air\n\n" + heading + "\nChat box: 404");
    // The hidden layer shown again: both pages, sorted.
    for (const QJsonValue& value : f.client.readers().mainItems(f.ids.one)) {
        const QJsonObject item = value.toObject();
        if (!item.value("visible").toBool(true)) {
            ASSERT_TRUE(
                f.client.transact("Show", QJsonArray{QJsonObject{{"cmd", "set_item_visible"},
                                                                 {"item", item.value("id")},
                                                                 {"visible", true},
                                                                 {"animate", false}}}));
        }
    }
    panel.updateWebMarks();
    EXPECT_EQ(panel.webWarnings().value(f.ids.one), "Alerts: no network\nChat box: 404");
    // Both pages load again: the rows go back to their own tooltips.
    f.states.clear();
    ASSERT_TRUE(eventually([&] { return panel.webWarnings().isEmpty(); }));
    EXPECT_EQ(panel.list()->item(0)->toolTip(), "On air");
    EXPECT_TRUE(panel.list()->item(0)->data(WebMarkDelegate::kWarningRole).toString().isEmpty());
}

TEST(WebMarks, TheTexts) {
    EXPECT_EQ(webBadgeTooltip(QJsonObject{{"state", "loaded"}, {"message", "x"}}), "");
    EXPECT_EQ(webBadgeTooltip(Fixture::failed("r", "Gone.")),
              "Gone.\nViewers see nothing here until it loads.");
    EXPECT_EQ(sceneWebTooltip("Base", ""), "Base");
    EXPECT_EQ(sceneWebTooltip("Base", "A: r"),
              "Base\n\nA web page here didn't load (it's see-through on air until it does):\nA: r");
    EXPECT_FALSE(webWarningPixmap(2).isNull());
}

}  // namespace
}  // namespace tandra

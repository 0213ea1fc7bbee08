// A layers-dock row's widget filled again with another row shows what a widget made for that row
// shows.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QLabel>
#include <QLayout>
#include <QToolButton>

#include "panels/rows/layer_row_widget.h"

namespace tandra {
namespace {

// What a row's widget shows, part by part.
QStringList shown(const LayerRowWidget& widget) {
    const auto button = [&](const QToolButton* b) {
        return b == nullptr ? QStringLiteral("none")
                            : b->toolTip() + (b->isVisibleTo(&widget) ? " shown" : " hidden");
    };
    const QLabel* name = widget.nameLabel();
    return {QString::number(widget.layout()->contentsMargins().left()),
            button(widget.expandButton()),
            name->text(),
            name->objectName(),
            name->toolTip(),
            name->font().underline() ? "underlined" : "plain",
            button(widget.lockButton()),
            button(widget.eyeButton())};
}

LayerRow layer(const QString& name) {
    return LayerRow{.id = "layer-" + name, .parentScene = "scene", .text = name,
                    .typeId = "tandra.color", .sourceId = "source-" + name};
}

TEST(LayerRowWidget, ARefilledRowShowsWhatANewOneWould) {
    LayerRow hidden = layer("Hidden");
    hidden.visible = false;
    LayerRow locked = layer("Locked");
    locked.locked = true;
    LayerRow base = layer("Base");
    base.clipBase = true;
    LayerRow full = layer("Full");
    full.fullCanvas = true;
    full.clipBase = true;
    LayerRow deeper = layer("Deeper");
    deeper.depth = 2;
    LayerRow nested = layer("Nested");
    nested.depth = 1;
    LayerRow collapsed = layer("Collapsed");
    collapsed.typeId = "scene";
    collapsed.sceneState = 0;
    LayerRow expanded = collapsed;
    expanded.text = "Expanded";
    expanded.sceneState = 1;
    const struct {
        LayerRow before;
        LayerRow after;
    } cases[] = {
        {layer("One"), layer("Two")},
        {layer("Shown"), hidden},
        {hidden, layer("Shown")},
        {layer("Open"), locked},
        {locked, layer("Open")},
        {layer("Plain"), base},
        {base, layer("Plain")},
        {base, full},
        {full, layer("Plain")},
        {nested, deeper},
        {collapsed, expanded},
        {expanded, collapsed},
    };
    for (const auto& c : cases) {
        LayerRowWidget refilled(c.before);
        ASSERT_TRUE(refilled.canShow(c.after)) << c.after.text.toStdString();
        refilled.refill(c.after);
        const LayerRowWidget made(c.after);
        EXPECT_EQ(shown(refilled), shown(made)) << c.before.text.toStdString() << " then "
                                                << c.after.text.toStdString();
        EXPECT_EQ(refilled.row(), c.after);
    }
}

TEST(LayerRowWidget, ARowOfOtherPartsNeedsANewWidget) {
    LayerRow clipped = layer("Clipped");
    clipped.clipped = true;
    LayerRow web = layer("Page");
    web.typeId = "tandra.browser";
    LayerRow scene = layer("Scene");
    scene.typeId = "scene";
    scene.sceneState = 0;
    LayerRow nested = layer("Nested");
    nested.depth = 1;
    LayerRow divider = layer("Divider");
    divider.typeId = "divider";
    for (const LayerRow& other : {clipped, web, scene, nested, divider}) {
        const LayerRowWidget plain(layer("Plain"));
        EXPECT_FALSE(plain.canShow(other)) << other.text.toStdString();
        const LayerRowWidget widget(other);
        EXPECT_FALSE(widget.canShow(layer("Plain"))) << other.text.toStdString();
    }
}

}  // namespace
}  // namespace tandra

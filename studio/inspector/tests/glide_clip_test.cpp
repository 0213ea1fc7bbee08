// A layer's glide in Move transitions and its clipping: the rows as tables, and each edit as the
// one command it sends over the real core.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/glide_clip_form.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"

namespace tandra {
namespace {

QJsonObject layer(const QString& id, bool clipped = false, bool divider = false) {
    QJsonObject item{{"id", id}};
    if (clipped) {
        item.insert("clip", QJsonObject{{"to_below", true}});
    }
    if (divider) {
        item.insert("content", QJsonObject{{"kind", "divider"}});
    }
    return item;
}

TEST(GlideRows, ShowTheMoveSettings) {
    const QList<FormField> none = glideRows({});
    ASSERT_EQ(none.size(), 4);
    EXPECT_EQ(none.at(0).shown, true);
    EXPECT_EQ(none.at(1).shown, "straight");
    EXPECT_TRUE(none.at(2).disabled);
    EXPECT_EQ(none.at(3).shown, "none");
    const QList<FormField> arc =
        glideRows({{"path", QJsonObject{{"kind", "arc"}, {"bend", -0.25}}}, {"settle", "soft"}});
    EXPECT_EQ(arc.at(1).shown, "arc");
    EXPECT_EQ(arc.at(2).shown, -25);
    EXPECT_FALSE(arc.at(2).disabled);
    EXPECT_EQ(arc.at(3).shown, "soft");
    const QList<FormField> skipped = glideRows({{"skip", true}, {"settle", "soft"}});
    EXPECT_EQ(skipped.at(0).shown, false);
    EXPECT_TRUE(skipped.at(1).disabled);
    EXPECT_TRUE(skipped.at(3).disabled);
}

TEST(GlideRows, EachEditIsOneMoveCommand) {
    const QJsonObject item = layer("l1");
    const struct {
        QJsonObject settings;
        const char* key;
        QJsonValue shown;
        double bend;
        const char* label;
        QJsonValue sent;
        const char* coalesce;
    } rows[] = {
        {{}, "glide", false, 0, "Don't glide in Move transitions", QJsonObject{{"skip", true}}, ""},
        {{{"skip", true}}, "glide", true, 0, "Glide in Move transitions", QJsonValue(), ""},
        {{{"skip", true}, {"settle", "soft"}},
         "glide",
         true,
         0,
         "Glide in Move transitions",
         QJsonObject{{"settle", "soft"}},
         ""},
        {{},
         "glide_path",
         "arc",
         0,
         "Glide along an arc",
         QJsonObject{{"path", QJsonObject{{"kind", "arc"}, {"bend", 0.25}}}},
         ""},
        {{},
         "glide_path",
         "arc",
         -40,
         "Glide along an arc",
         QJsonObject{{"path", QJsonObject{{"kind", "arc"}, {"bend", -0.4}}}},
         ""},
        {{{"path", QJsonObject{{"kind", "arc"}}}},
         "glide_path",
         "straight",
         0,
         "Glide straight",
         QJsonValue(),
         ""},
        {{},
         "glide_bend",
         -25,
         0,
         "Arc bend -25 %",
         QJsonObject{{"path", QJsonObject{{"kind", "arc"}, {"bend", -0.25}}}},
         "glide-bend:l1"},
        {{}, "settle", "soft", 0, "Settle softly", QJsonObject{{"settle", "soft"}}, ""},
        {{{"settle", "soft"}}, "settle", "none", 0, "No settle", QJsonValue(), ""},
    };
    for (const auto& row : rows) {
        const LayerEdit edit = glideClipEdit(item, row.settings, row.key, row.shown, row.bend);
        EXPECT_EQ(edit.label, row.label);
        EXPECT_EQ(edit.command.value("cmd"), "set_move_item");
        EXPECT_EQ(edit.command.value("item"), "l1");
        EXPECT_EQ(edit.command.value("settings"), row.sent) << row.label;
        EXPECT_EQ(edit.coalesce, row.coalesce);
    }
}

TEST(ClipRows, FollowTheLayersBelowAndAbove) {
    const QJsonArray items{layer("bottom"), layer("divider", false, true), layer("clipped", true),
                           layer("top")};
    EXPECT_EQ(clipMaskIndex(items, 0), -1);
    EXPECT_EQ(clipMaskIndex(items, 2), 0);
    EXPECT_EQ(clipMaskIndex(items, 3), 0);
    EXPECT_TRUE(isClipMask(items, 0));
    EXPECT_FALSE(isClipMask(items, 2));
    EXPECT_FALSE(isClipMask(items, 3));
    EXPECT_FALSE(isClipMask(items, 9));
    const QList<FormField> bottom = clipRows(layer("bottom"), items);
    EXPECT_TRUE(bottom.at(0).disabled);
    EXPECT_FALSE(bottom.at(1).hidden);
    const QList<FormField> clipped = clipRows(layer("clipped", true), items);
    EXPECT_FALSE(clipped.at(0).disabled);
    EXPECT_EQ(clipped.at(0).shown, true);
    EXPECT_TRUE(clipped.at(1).hidden);
    const QList<FormField> top = clipRows(layer("top"), items);
    EXPECT_FALSE(top.at(0).disabled);
    EXPECT_TRUE(top.at(1).hidden);

    QJsonObject mask = layer("bottom", false);
    mask.insert("clip", QJsonObject{{"to_below", false}, {"keep_inside", 4}});
    const LayerEdit inside = glideClipEdit(mask, {}, "keep_inside", 12.5);
    EXPECT_EQ(inside.label, "Keep inside by 12.5 px");
    EXPECT_EQ(inside.command.value("clip").toObject(),
              (QJsonObject{{"to_below", false}, {"keep_inside", 12.5}}));
    const LayerEdit release = glideClipEdit(layer("clipped", true), {}, "clip_to_below", false);
    EXPECT_EQ(release.label, "Release clipping mask");
    EXPECT_EQ(release.command.value("cmd"), "set_item_clip");
}

TEST(GlideRows, TheInspectorsGlideSwitchGoesToTheScenesMoveSettings) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(testing_support::textLayer);
    FieldRow* glide = panel.layerRow("glide");
    ASSERT_NE(glide, nullptr);
    EXPECT_TRUE(glide->toggle()->isChecked());
    glide->toggle()->click();
    EXPECT_EQ(client.undoLabel(), "Don't glide in Move transitions");
    const auto settings = [&] {
        return client.readers()
            .scene(ids.one)
            .value("move_items")
            .toObject()
            .value(testing_support::textLayer);
    };
    EXPECT_EQ(settings().toObject().value("skip"), true);
    EXPECT_FALSE(panel.layerRow("glide_path")->choiceBox()->isEnabled());
    glide->toggle()->click();
    EXPECT_TRUE(settings().toObject().isEmpty());
    QComboBox* path = panel.layerRow("glide_path")->choiceBox();
    ASSERT_TRUE(path->isEnabled());
    emit path->activated(path->findData("arc"));
    EXPECT_EQ(client.undoLabel(), "Glide along an arc");
    EXPECT_DOUBLE_EQ(settings().toObject().value("path").toObject().value("bend").toDouble(), 0.25);
    EXPECT_EQ(panel.layerRow("glide_bend")->numberBox()->value(), 25);
    // The text layer lies over the red one: it can be clipped to it.
    FieldRow* clip = panel.layerRow("clip_to_below");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->toggle()->isEnabled());
    clip->toggle()->click();
    EXPECT_EQ(client.undoLabel(), "Clip to layer below");
    EXPECT_TRUE(testing_support::layerOf(client, ids.one, testing_support::textLayer)
                    .value("clip")
                    .toObject()
                    .value("to_below")
                    .toBool());
}

}  // namespace
}  // namespace tandra

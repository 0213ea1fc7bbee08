// The layout rows of free-placed layers: what they show and the transforms one edit sends.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>

#include "inspector/placement_form.h"

namespace tandra {
namespace {

QJsonObject freeItem(const char* id, double x, double y, double scale, double rotation) {
    return {{"id", id},
            {"placement", QJsonObject{{"kind", "free"},
                                      {"transform", QJsonObject{{"pos", QJsonArray{x, y}},
                                                                {"anchor", QJsonArray{0, 0}},
                                                                {"scale", QJsonArray{scale, scale}},
                                                                {"rotation", rotation}}}}}};
}

TEST(PlacementForm, ShowsPixelsPercentsAndDegreesOfTheFirstLayer) {
    const QList<FormField> form =
        placementForm({freeItem("a", 0.5, 0.25, 0.5, 10), freeItem("b", 0.5, 0.3, 0.5, 10)}, 1080);
    struct Row {
        const char* key;
        double shown;
        bool mixed;
    };
    const Row expected[] = {{"x", 540, false},
                            {"y", 270, true},
                            {"scale_x", 50, false},
                            {"scale_y", 50, false},
                            {"rotation", 10, false}};
    ASSERT_EQ(form.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form[i].key, expected[i].key);
        EXPECT_DOUBLE_EQ(form[i].shown.toDouble(), expected[i].shown) << expected[i].key;
        EXPECT_EQ(form[i].mixed, expected[i].mixed) << expected[i].key;
    }
    EXPECT_TRUE(
        placementForm({QJsonObject{{"placement", QJsonObject{{"kind", "full_canvas"}}}}}, 1080)
            .isEmpty());
}

TEST(PlacementForm, OneFieldEditsEachLayersOwnTransform) {
    struct Case {
        int index;
        double shown;
        const char* transforms;
    };
    const Case cases[] = {
        {0, 108,
         R"([{"anchor":[0,0],"pos":[0.1,0.25],"rotation":10,"scale":[0.5,0.5]},{"anchor":[0,0],"pos":[0.1,0.3],"rotation":0,"scale":[1,1]}])"},
        {3, 200,
         R"([{"anchor":[0,0],"pos":[0.5,0.25],"rotation":10,"scale":[0.5,2]},{"anchor":[0,0],"pos":[0.5,0.3],"rotation":0,"scale":[1,2]}])"},
        {4, -45,
         R"([{"anchor":[0,0],"pos":[0.5,0.25],"rotation":-45,"scale":[0.5,0.5]},{"anchor":[0,0],"pos":[0.5,0.3],"rotation":-45,"scale":[1,1]}])"},
        {2, 0.001, "[]"},
    };
    const QList<QJsonObject> items{freeItem("a", 0.5, 0.25, 0.5, 10), freeItem("b", 0.5, 0.3, 1, 0),
                                   QJsonObject{{"id", "c"}}};
    for (const Case& c : cases) {
        QJsonArray transforms;
        QStringList ids;
        for (const QJsonValue& command : placementCommands(items, c.index, c.shown, 1080)) {
            EXPECT_EQ(command.toObject().value("cmd"), "set_transform");
            ids << command.toObject().value("item").toString();
            transforms.append(command.toObject().value("transform"));
        }
        EXPECT_EQ(QJsonDocument(transforms).toJson(QJsonDocument::Compact),
                  QByteArray(c.transforms))
            << c.index;
        if (!transforms.isEmpty()) {
            EXPECT_EQ(ids, (QStringList{"a", "b"}));
        }
    }
}

}  // namespace
}  // namespace tandra

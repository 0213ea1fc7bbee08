// A crop handle of a picture layer dragged on the preview of the real program under an X server,
// in crop mode or with Alt held, and how far the corner across from it moved.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <limits>

#include "selftest/harness/collection_readers.h"
#include "selftest/hooks/preview/crop_drag_hook.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(CropDragRun, TheValueGivesTheHandleTheOffsetAndAlt) {
    struct Case {
        const char* value;
        int code;
        QPointF offset;
        bool alt;
    };
    for (const Case& c : {Case{"12:40:30", 12, {40, 30}, false}, Case{"4:-25:0:alt", 4, {-25, 0}, true},
                          Case{"9::7:Alt", 9, {0, 7}, false}, Case{"x:1", 0, {1, 0}, false},
                          Case{"", 0, {0, 0}, false}}) {
        const CropDrag drag = cropDragOf(c.value);
        EXPECT_EQ(drag.code, c.code) << c.value;
        EXPECT_EQ(drag.offset, c.offset) << c.value;
        EXPECT_EQ(drag.alt, c.alt) << c.value;
    }
    struct Fixed {
        int code;
        int corner;
    };
    for (const Fixed& f : {Fixed{12, 3}, Fixed{3, 12}, Fixed{6, 9}, Fixed{9, 6}, Fixed{4, 3}, Fixed{1, 6},
                           Fixed{2, 9}, Fixed{8, 3}, Fixed{0, 3}}) {
        EXPECT_EQ(fixedCornerOf(f.code), f.corner) << f.code;
    }
}

// The distance of the "fixed corner moved by <d> px" line; infinite without one.
double fixedCornerMoved(const QString& output) {
    const QString mark = QStringLiteral("fixed corner moved by ");
    const qsizetype at = output.indexOf(mark);
    if (at < 0) {
        return std::numeric_limits<double>::infinity();
    }
    bool read = false;
    const double distance = output.mid(at + mark.size()).section(QLatin1Char(' '), 0, 0).toDouble(&read);
    return read ? distance : std::numeric_limits<double>::infinity();
}

QJsonObject cropOf(const QString& collection, const QString& layer) {
    CoreClient core;
    QString error;
    if (!core.open(collection, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    return itemById(core.readers(), layer).value("crop").toObject();
}

TEST(CropDragRun, ADraggedHandleCropsItsEdgesAndTheOppositeCornerStays) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(40, 160, 90));
    const QString file = studio.scratch("card.png");
    ASSERT_TRUE(picture.save(file));
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(studio.edit("Card", [&](const StateReaders& state) {
        const QString source = CoreClient::newId();
        QJsonObject add = testing_support::fullLayer(state.programScene(), state.mainCanvas().value("id").toString(),
                                                     layer, source);
        QJsonObject item = add.value("item").toObject();
        item.insert("placement", testing_support::freePlacement(QPointF(0.3, 0.2), 1));
        add.insert("item", item);
        const QJsonObject create{
            {"cmd", "create_source"},
            {"id", source},
            {"type_id", "tandra.image"},
            {"name", "Card"},
            {"props", QJsonObject{{"values", QJsonObject{{"file", QJsonObject{{"t", "path"}, {"v", file}}}}}}}};
        return QJsonArray{create, add};
    }));
    const struct {
        const char* value;
        const char* edge;
        const char* other;
    } cases[] = {{"4:-25:0:alt", "right", "bottom"}, {"12:-40:-30", "bottom", "left"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QString shot = studio.scratch("crop.png");
        const StudioEnded ended = studio.run({"--snapshot", shot, "--select", "Card", "--crop-drag", c.value});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_FALSE(QImage(shot).isNull());
        EXPECT_TRUE(ended.output.contains("crop: {\"bottom\":")) << ended.output.toStdString();
        EXPECT_LT(fixedCornerMoved(ended.output), 0.5) << ended.output.toStdString();
        const QJsonObject crop = cropOf(studio.collection(), layer);
        EXPECT_GT(crop.value(c.edge).toDouble(), 0) << ended.output.toStdString();
        EXPECT_EQ(crop.value(c.other).toDouble(), 0) << ended.output.toStdString();
    }

    const StudioEnded unwritten = studio.run(
        {"--snapshot", studio.scratch("no/such/crop.png"), "--select", "Card", "--crop-drag", "8:0:-10"});
    ASSERT_TRUE(unwritten.finished) << unwritten.output.toStdString();
    EXPECT_EQ(unwritten.code, 3) << unwritten.output.toStdString();
    EXPECT_TRUE(unwritten.output.contains(" fixed corner moved by ")) << unwritten.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest

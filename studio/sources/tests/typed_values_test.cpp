// The typed property values the front end writes, and the snapshot's sources keyed by id.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <limits>

#include "sources/typed_values.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

QString text(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

TEST(TypedValues, EachBuilderWritesItsKindAndValue) {
    EXPECT_EQ(text(typedBool(true)), R"({"t":"bool","v":true})");
    EXPECT_EQ(text(typedInt(-42)), R"({"t":"int","v":-42})");
    EXPECT_EQ(text(typedFloat(700)), R"({"t":"float","v":700})");
    EXPECT_EQ(text(typedFloat(0.25)), R"({"t":"float","v":0.25})");
    EXPECT_EQ(text(typedText(" a b ")), R"({"t":"text","v":" a b "})");
    EXPECT_EQ(text(typedPath("C:\\Media\\Logo.PNG")), R"({"t":"path","v":"C:\\Media\\Logo.PNG"})");
    EXPECT_EQ(text(typedEnum("Fade")), R"({"t":"enum","v":"Fade"})");
    EXPECT_EQ(text(typedVec2(1.7777777777777777, 1)),
              R"({"t":"vec2","v":[1.7777777777777777,1]})");
    EXPECT_EQ(text(typedNodeRef("")), R"({"t":"node_ref","v":null})");
    EXPECT_EQ(text(typedNodeRef("abc")), R"({"t":"node_ref","v":"abc"})");
    EXPECT_EQ(text(typedOpaque(QJsonArray{})), R"({"t":"opaque","v":[]})");
    EXPECT_EQ(text(typedOpaque(QJsonObject{{"k", 1}})), R"({"t":"opaque","v":{"k":1}})");
    EXPECT_EQ(text(typedOpaque(QJsonValue())), R"({"t":"opaque","v":null})");
}

TEST(TypedValues, ANumberThatIsNotFiniteIsWrittenAsNull) {
    EXPECT_TRUE(typedFloat(std::numeric_limits<double>::infinity()).value("v").isNull());
    EXPECT_TRUE(typedFloat(std::numeric_limits<double>::quiet_NaN()).value("v").isNull());
}

TEST(TypedValues, ColoursAreFractionsInSinglePrecision) {
    EXPECT_EQ(text(typedColor(QColor(255, 255, 255, 255))),
              R"({"t":"color","v":{"a":1,"b":1,"g":1,"r":1}})");
    EXPECT_EQ(text(typedColor(QColor(0, 0, 0, 0))),
              R"({"t":"color","v":{"a":0,"b":0,"g":0,"r":0}})");
    const QJsonObject v = typedColor(QColor(128, 0, 0, 255)).value("v").toObject();
    EXPECT_EQ(v.value("r").toDouble(), double(128.0f / 255.0f));
    EXPECT_NE(v.value("r").toDouble(), 128.0 / 255.0);
}

TEST(SourcesById, KeysTheArrayByIdALaterRecordWinning) {
    const QJsonObject third{{"id", "a"}, {"name", "second"}};
    const QJsonObject collection{
        {"sources", QJsonArray{QJsonObject{{"id", "a"}, {"name", "first"}},
                               QJsonObject{{"name", "x"}}, 7, third}}};
    EXPECT_EQ(sourcesById(collection), (QJsonObject{{"a", third}}));
}

TEST(SourcesById, AnObjectStandsAndAnythingElseIsEmpty) {
    const QJsonObject keyed{{"b", QJsonObject{{"id", "b"}}}};
    EXPECT_EQ(sourcesById(QJsonObject{{"sources", keyed}}), keyed);
    EXPECT_TRUE(sourcesById(QJsonObject{}).isEmpty());
    EXPECT_TRUE(sourcesById(QJsonObject{{"sources", "x"}}).isEmpty());
}

TEST(SourcesById, VisitsTheSourcesInIdOrder) {
    const QJsonObject collection{{"sources", QJsonArray{QJsonObject{{"id", "c"}},
                                                       QJsonObject{{"id", "a"}},
                                                       QJsonObject{{"id", "b"}}}}};
    EXPECT_EQ(sourcesById(collection).keys(), (QStringList{"a", "b", "c"}));
}

}  // namespace
}  // namespace tandra

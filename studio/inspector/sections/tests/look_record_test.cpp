// The look record's derived values and the corners and border edits, as tables.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "inspector/sections/border_members.h"
#include "inspector/sections/look_record.h"
#include "inspector/sections/look_sources.h"

namespace tandra {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

struct ShapeCase {
    const char* look;
    const char* key;
    bool plain;
};

TEST(LookRecord, ShapeKeysAndPlainLooks) {
    const ShapeCase cases[] = {
        {"{}", "square", true},
        {R"({"shape": "rounded", "radius": 0})", "square", true},
        {R"({"radius": 4})", "rounded", false},
        {R"({"radius": 0, "radii": [0, 0, 3, 0]})", "rounded", false},
        {R"({"radius": 5, "radii": [0, 0, 0]})", "rounded", false},
        {R"({"radius": 0, "radii": [0, 0, 0, 0]})", "square", true},
        {R"({"shape": "circle"})", "circle", false},
        {R"({"shape": "pill", "radius": 0})", "pill", false},
        {R"({"border": {"width": 2, "colors": []}})", "square", false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.look);
        EXPECT_EQ(look::shapeKey(json(c.look)), QString::fromLatin1(c.key));
        EXPECT_EQ(look::isPlain(json(c.look)), c.plain);
    }
}

struct EditCase {
    const char* name;
    QJsonObject (*edit)(QJsonObject);
    const char* before;
    const char* after;
};

TEST(LookRecord, CornerEdits) {
    const EditCase cases[] = {
        {"square", [](QJsonObject l) { return look::withShape(l, "square"); },
         R"({"radius": 12})", R"({"shape": "rounded", "radius": 0})"},
        {"rounded from 0", [](QJsonObject l) { return look::withShape(l, "rounded"); },
         R"({"radius": 0})", R"({"shape": "rounded", "radius": 24})"},
        {"rounded keeps", [](QJsonObject l) { return look::withShape(l, "rounded"); },
         R"({"radius": 10})", R"({"shape": "rounded", "radius": 10})"},
        {"circle keeps radii", [](QJsonObject l) { return look::withShape(l, "circle"); },
         R"({"radius": 3, "radii": [1, 2, 3, 4]})",
         R"({"shape": "circle", "radius": 3, "radii": [1, 2, 3, 4]})"},
        {"radius", [](QJsonObject l) { return look::withRadius(l, 9); },
         R"({"shape": "pill", "radii": [1, 2, 3, 4]})", R"({"shape": "rounded", "radius": 9})"},
        {"corner", [](QJsonObject l) { return look::withCorner(l, 2, 30); },
         R"({"radius": 12})", R"({"shape": "rounded", "radius": 12, "radii": [12, 12, 30, 12]})"},
        {"unlink", [](QJsonObject l) { return look::withLinkedCorners(l, false); },
         R"({"radius": 12})", R"({"shape": "rounded", "radius": 12, "radii": [12, 12, 12, 12]})"},
        {"link takes the largest", [](QJsonObject l) { return look::withLinkedCorners(l, true); },
         R"({"radius": 2, "radii": [4, 20, 0, 8]})", R"({"shape": "rounded", "radius": 20})"},
        {"link of zeros", [](QJsonObject l) { return look::withLinkedCorners(l, true); },
         R"({"radius": 7, "radii": [0, 0, 0, 0]})", R"({"shape": "rounded", "radius": 0})"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.edit(json(c.before)), json(c.after));
    }
}

TEST(LookRecord, BorderEdits) {
    const EditCase cases[] = {
        {"outside removes align", [](QJsonObject b) { return look::withAlign(b, "outside"); },
         R"({"align": "inside"})", "{}"},
        {"inside", [](QJsonObject b) { return look::withAlign(b, "inside"); }, "{}",
         R"({"align": "inside"})"},
        {"width", [](QJsonObject b) { return look::withWidth(b, 12); }, R"({"width": 6})",
         R"({"width": 12})"},
        {"a ninth colour", [](QJsonObject b) { return look::withAddedColor(b, Qt::red); },
         R"({"colors": [{}, {}, {}, {}, {}, {}, {}, {}]})",
         R"({"colors": [{}, {}, {}, {}, {}, {}, {}, {}]})"},
        {"added", [](QJsonObject b) { return look::withAddedColor(b, Qt::red); }, "{}",
         R"({"colors": [{"r": 1, "g": 0, "b": 0, "a": 1}]})"},
        {"the only colour stays", [](QJsonObject l) { return look::withoutColor(l, 0); },
         R"({"border": {"colors": [{"r": 1}]}})", R"({"border": {"colors": [{"r": 1}]}})"},
        {"removed", [](QJsonObject l) { return look::withoutColor(l, 0); },
         R"({"border": {"colors": [{"r": 1}, {"g": 1}]}})", R"({"border": {"colors": [{"g": 1}]}})"},
        {"beyond the end", [](QJsonObject l) { return look::withChangedColor(l, 3, Qt::red); },
         R"({"border": {"colors": [{"r": 1}]}})", R"({"border": {"colors": [{"r": 1}]}})"},
        {"no border", [](QJsonObject l) { return look::withChangedColor(l, 0, Qt::red); },
         R"({"radius": 3})", R"({"radius": 3})"},
        {"gradient on none", [](QJsonObject l) { return look::withGradient(l, {Qt::red, Qt::blue}); },
         R"({"radius": 3})",
         R"({"radius": 3, "border": {"width": 6, "glow": 0, "motion": "still", "period_ms": 2000,
             "colors": [{"r": 1, "g": 0, "b": 0, "a": 1}, {"r": 0, "g": 0, "b": 1, "a": 1}]}})"},
        {"preset without radii or border",
         [](QJsonObject l) { return look::withPreset(l, json(R"({"shape": "circle", "radius": 0})")); },
         R"({"radius": 3, "radii": [1, 2, 3, 4], "border": {"width": 1}})",
         R"({"shape": "circle", "radius": 0})"},
        {"border on keeps its own",
         [](QJsonObject l) { return look::withBorderOn(l, true, json(R"({"width": 9})")); },
         R"({"border": {"width": 2}})", R"({"border": {"width": 2}})"},
        {"border off", [](QJsonObject l) { return look::withBorderOn(l, false, {}); },
         R"({"radius": 1, "border": {"width": 2}})", R"({"radius": 1})"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.edit(json(c.before)), json(c.after));
    }
}

TEST(LookRecord, ColoursAreWrittenInSinglePrecisionAndReadOpaque) {
    const QJsonObject c = look::colorJson(QColor(140, 240, 255, 20));
    EXPECT_EQ(c.value("r").toDouble(), static_cast<double>(140.0f / 255.0f));
    EXPECT_EQ(c.value("r").toDouble(), 0.5490196347236633);
    EXPECT_EQ(c.value("a").toDouble(), 1.0);
    EXPECT_EQ(look::colorFromJson(json(R"({"g": 1, "a": 0})")), QColor(0, 255, 0));
    EXPECT_EQ(look::newBorder().value("colors").toArray().at(0).toObject(),
              look::colorJson(QColor(140, 240, 255)));
}

TEST(LookRecord, ACommandCarriesTheWholeLookOrNull) {
    EXPECT_EQ(look::lookCommand("L", json(R"({"shape": "rounded", "radius": 0})")),
              json(R"({"cmd": "set_item_look", "item": "L", "look": null})"));
    EXPECT_EQ(look::lookCommand("L", json(R"({"radius": 4})")),
              json(R"({"cmd": "set_item_look", "item": "L", "look": {"radius": 4}})"));
    EXPECT_EQ(look::batchLabel("Border width", 1), "Border width");
    EXPECT_EQ(look::batchLabel("Border width", 3), "Border width (3 layers)");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(BorderMembers, WrittenOrRemovedAsTheRecordKeepsThem) {
    const EditCase cases[] = {
        {"core at 70", [](QJsonObject b) { return look::withCore(b, 70); }, R"({"core": 0.9})", "{}"},
        {"core at 85", [](QJsonObject b) { return look::withCore(b, 85); }, "{}", R"({"core": 0.85})"},
        {"thickness 3", [](QJsonObject b) { return look::withThickness(b, 3.0000000000001); },
         R"({"thickness": 5})", "{}"},
        {"thickness 3.5", [](QJsonObject b) { return look::withThickness(b, 3.5); }, "{}",
         R"({"thickness": 3.5})"},
        {"flat", [](QJsonObject b) { return look::withMember(b, "style", "flat", "flat"); },
         R"({"style": "tube", "twin": true})", R"({"twin": true})"},
        {"twin off", [](QJsonObject b) { return look::withMember(b, "twin", false, false); },
         R"({"twin": true})", "{}"},
        {"follow sound", [](QJsonObject b) { return look::withFollowSound(b, true); }, "{}",
         R"({"audio": {"follow": "program", "amount": 24, "max": 64, "attack_ms": 60,
             "release_ms": 400, "floor": 1.0, "threshold_db": -50}})"},
        {"follow keeps its own", [](QJsonObject b) { return look::withFollowSound(b, true); },
         R"({"audio": {"amount": 3}})", R"({"audio": {"amount": 3}})"},
        {"stop following", [](QJsonObject b) { return look::withFollowSound(b, false); },
         R"({"audio": {"amount": 3}, "glow": 2})", R"({"glow": 2})"},
        {"audio member without audio",
         [](QJsonObject b) { return look::withAudioMember(b, "amount", 9); }, R"({"glow": 2})",
         R"({"glow": 2})"},
        {"floor at 100", [](QJsonObject b) { return look::withAudioMember(b, "floor", 1.0); },
         R"({"audio": {"floor": 0.2}})", R"({"audio": {"floor": 1.0}})"},
        {"ambient off keeps its source", [](QJsonObject b) { return look::withAmbient(b, 0); },
         R"({"ambient": 0.5, "ambient_from": "S"})", R"({"ambient_from": "S"})"},
        {"first one found", [](QJsonObject b) { return look::withAmbientFrom(b, ""); },
         R"({"ambient_from": "S"})", "{}"},
        {"speed 2.5 s", [](QJsonObject b) { return look::withPeriod(b, 2.5); }, "{}",
         R"({"period_ms": 2500})"},
        {"speed 0.1 s", [](QJsonObject b) { return look::withPeriod(b, 0.1); }, "{}",
         R"({"period_ms": 100})"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.edit(json(c.before)), json(c.after));
    }
    EXPECT_EQ(look::followValue(""), QJsonValue("program"));
    EXPECT_EQ(look::followValue("S"), QJsonValue(QJsonObject{{"source", "S"}}));
    EXPECT_EQ(look::wholeMember(json(R"({"period_ms": 1500.5})"), "period_ms", 2000), 2000);
    EXPECT_EQ(look::wholeMember(json(R"({"period_ms": 1500})"), "period_ms", 2000), 1500);
}

QStringList texts(const QList<look::PickerEntry>& entries) {
    QStringList out;
    for (const look::PickerEntry& entry : entries) {
        out.append(entry.text + "=" + entry.data);
    }
    return out;
}

TEST(LookSources, PickersListTheQualifyingSourcesByName) {
    const QJsonObject collection = json(R"({"sources": [
        {"id": "m", "name": "Mic", "audio": {}},
        {"id": "g", "name": "Game", "audio": {"volume": 1}},
        {"id": "x", "name": "Picture", "audio": null},
        {"id": "a", "name": "Backdrop", "filters": [{"type_id": "tandra.filter.ambient"},
                                                   {"type_id": "tandra.filter.ambient"}]},
        {"id": "", "name": "No id", "audio": {}}]})");
    EXPECT_EQ(texts(look::followEntries(collection, "")),
              (QStringList{"Everything on air=", "Game=g", "Mic=m"}));
    EXPECT_EQ(texts(look::followEntries(collection, "gone")),
              (QStringList{"Everything on air=", "Game=g", "Mic=m", "Missing source=gone"}));
    EXPECT_EQ(texts(look::ambientEntries(collection, "a")),
              (QStringList{"The first one found=", "Backdrop=a"}));
    EXPECT_EQ(look::followedId(json(R"({"follow": {"source": "m"}})")), "m");
    EXPECT_EQ(look::followedId(json(R"({"follow": "program"})")), "");
}

}  // namespace
}  // namespace tandra

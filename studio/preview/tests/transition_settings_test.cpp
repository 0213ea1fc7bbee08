// A stinger's settings read from the transition object, written back into it with the keys it
// does not know kept, and what it still lacks before it can be saved.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "preview/transitions/transition_settings.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

std::string compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

struct ReadCase {
    const char* transition;
    bool unitFrames;
    int at;
    bool hideSwitch;
    bool hasMatte;
    const char* matteKind;
    bool crossfade;
};

TEST(StingerSettings, ReadFromTheTransition) {
    const ReadCase cases[] = {
        // No point: half a second; a point without "at" starts at 0.
        {R"({"type":"stinger"})", false, 500, true, false, "side_by_side", false},
        {R"({"point":{}})", false, 500, true, false, "side_by_side", false},
        {R"({"point":{"unit":"frames"}})", true, 0, true, false, "side_by_side", false},
        {R"({"point":{"unit":"ms","at":800},"hide_switch":false})", false, 800, false, false,
         "side_by_side", false},
        {R"({"matte":{"kind":"stacked"},"audio":"crossfade"})", false, 500, true, true, "stacked",
         true},
        // An unknown layout reads as side by side; an empty matte is none.
        {R"({"matte":{"kind":"diagonal"}})", false, 500, true, true, "side_by_side", false},
        {R"({"matte":{}})", false, 500, true, false, "side_by_side", false},
        {R"({"matte":{"kind":"mask"},"audio":"fade"})", false, 500, true, true, "mask", false},
    };
    for (const ReadCase& c : cases) {
        const StingerSettings s = readStingerSettings(json(c.transition));
        EXPECT_EQ(s.unitFrames, c.unitFrames) << c.transition;
        EXPECT_EQ(s.at, c.at) << c.transition;
        EXPECT_EQ(s.hideSwitch, c.hideSwitch) << c.transition;
        EXPECT_EQ(s.hasMatte, c.hasMatte) << c.transition;
        EXPECT_EQ(s.matteKind, c.matteKind) << c.transition;
        EXPECT_EQ(s.crossfade, c.crossfade) << c.transition;
    }
}

TEST(StingerSettings, WrittenBackKeepsWhatItDoesNotKnow) {
    struct WriteCase {
        const char* before;
        const char* after;
    };
    const WriteCase cases[] = {
        // Read and written unchanged: defaults are not written, a missing duration becomes 0.
        {R"({"type":"stinger","path":"/v/ink.webm","name":"Ink"})",
         R"({"duration_ms":0,"name":"Ink","path":"/v/ink.webm","point":{"at":500,"unit":"ms"},"type":"stinger"})"},
        // A duration already there stays; unknown keys stay.
        {R"({"type":"stinger","path":"p","name":"N","duration_ms":1200,"extra":7})",
         R"({"duration_ms":1200,"extra":7,"name":"N","path":"p","point":{"at":500,"unit":"ms"},"type":"stinger"})"},
        // Only a separate file carries the matte's path.
        {R"({"type":"stinger","path":"p","name":"N","matte":{"kind":"file","path":"m.webm","invert":true}})",
         R"({"duration_ms":0,"matte":{"invert":true,"kind":"file","path":"m.webm"},"name":"N","path":"p","point":{"at":500,"unit":"ms"},"type":"stinger"})"},
        {R"({"type":"stinger","path":"p","name":"N","matte":{"kind":"mask","path":"m.webm"}})",
         R"({"duration_ms":0,"matte":{"invert":false,"kind":"mask"},"name":"N","path":"p","point":{"at":500,"unit":"ms"},"type":"stinger"})"},
        {R"({"type":"stinger","path":"p","name":"N","hide_switch":false,"audio":"crossfade","monitor":true,"point":{"unit":"frames","at":12}})",
         R"({"audio":"crossfade","duration_ms":0,"hide_switch":false,"monitor":true,"name":"N","path":"p","point":{"at":12,"unit":"frames"},"type":"stinger"})"},
    };
    for (const WriteCase& c : cases) {
        QJsonObject transition = json(c.before);
        writeStingerSettings(readStingerSettings(transition), transition);
        EXPECT_EQ(compact(transition), c.after) << c.before;
    }
}

TEST(StingerSettings, SettingsSwitchedOffRemoveTheirKeys) {
    QJsonObject transition = json(
        R"({"type":"stinger","path":"p","name":"  Ink  ","hide_switch":false,"audio":"crossfade",
            "monitor":true,"matte":{"kind":"stacked"}})");
    StingerSettings settings = readStingerSettings(transition);
    settings.hideSwitch = true;
    settings.crossfade = false;
    settings.monitor = false;
    settings.hasMatte = false;
    writeStingerSettings(settings, transition);
    EXPECT_EQ(
        compact(transition),
        R"({"duration_ms":0,"name":"Ink","path":"p","point":{"at":500,"unit":"ms"},"type":"stinger"})");
    settings.name = "   ";
    writeStingerSettings(settings, transition);
    EXPECT_FALSE(transition.contains("name"));
}

TEST(StingerSettings, TheFirstMissingPartIsNamed) {
    const auto settings = [](const char* name, const char* path, bool matte, const char* kind,
                             const char* mattePath) {
        StingerSettings s;
        s.name = name;
        s.path = path;
        s.hasMatte = matte;
        s.matteKind = kind;
        s.mattePath = mattePath;
        return s;
    };
    struct ProblemCase {
        StingerSettings settings;
        const char* problem;
    };
    const ProblemCase cases[] = {
        {settings("Ink", "/v/ink.webm", false, "side_by_side", ""), ""},
        {settings("   ", "/v/ink.webm", false, "side_by_side", ""), "name"},
        {settings("", "", false, "side_by_side", ""), "name"},
        {settings("Ink", "  ", false, "side_by_side", ""), "video"},
        {settings("Ink", "/v/ink.webm", true, "file", " "), "matte"},
        {settings("Ink", "/v/ink.webm", true, "file", "/v/m.webm"), ""},
        {settings("Ink", "/v/ink.webm", true, "mask", ""), ""},
        // A separate matte file only counts while a matte is used.
        {settings("Ink", "/v/ink.webm", false, "file", ""), ""},
    };
    for (const ProblemCase& c : cases) {
        EXPECT_EQ(stingerProblem(c.settings), c.problem)
            << c.settings.name.toStdString() << "|" << c.settings.path.toStdString();
    }
}

}  // namespace
}  // namespace tandra

// The application audio popup's lines for the running and installed lists and a search: the
// sections in order, each application once, and the loading, empty and no-match notes.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "mixer/apps/application_rows.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

QJsonObject appEntry(const QString& name, const QString& executable, bool playing = false,
                     bool game = false) {
    return QJsonObject{{"identity", QJsonObject{{"name", name}, {"executable", executable}}},
                       {"producing_audio", playing},
                       {"game", game}};
}

// Each row as "H title", "N note" or "A name [detail] (playing)".
QStringList rowLines(const QList<ApplicationRow>& rows) {
    QStringList lines;
    for (const ApplicationRow& row : rows) {
        if (row.kind == ApplicationRow::Header) {
            lines << "H " + row.name;
        } else if (row.kind == ApplicationRow::Note) {
            lines << "N " + row.name;
        } else {
            QString line = "A " + row.name;
            if (!row.detail.isEmpty()) {
                line += " [" + row.detail + "]";
            }
            if (row.producingAudio) {
                line += " (playing)";
            }
            lines << line;
        }
    }
    return lines;
}

TEST(ApplicationRows, SectionsLoadingEmptyAndNoMatch) {
    const QJsonObject running{
        {"applications", QJsonArray{appEntry("Notes", "C:/Apps/notes.exe"),
                                    appEntry("Tone Game", "C:/Games/tone.exe", true)}},
        {"background", QJsonArray{appEntry("Tone Helper", "C:/Games/tonehelper.exe"),
                                  appEntry("Notes", "C:/Apps/notes.exe")}},
        {"error", ""}};
    const QJsonObject installed{
        {"installed", QJsonArray{appEntry("Racer", "D:/Racer/racer.exe", false, true),
                                 appEntry("Paint", "C:/Apps/paint.exe"),
                                 appEntry("Notes", "C:/Apps/notes.exe")}},
        {"suggested", QJsonArray{appEntry("Voice", "C:/Apps/voice.exe")}}};
    const QJsonArray extra{QJsonObject{{"name", "Browser"}, {"executable", "C:/Web/browser.exe"}}};
    const QJsonObject empty;
    const QJsonObject broken{{"applications", QJsonArray{}}, {"error", "Can't list the apps"}};
    struct Case {
        const char* why;
        QJsonObject running, installed;
        QString search;
        bool ready;
        QStringList lines;
        bool withExtra = true;
    };
    const Case cases[] = {
        {"everything, the playing app first", running, installed, "", true,
         {"H Active apps", "A Tone Game (playing)", "A Notes", "H Games", "A Racer",
          "H Suggested apps", "A Browser", "A Voice", "H Installed apps", "A Paint"}},
        {"the installed list still loading", running, empty, "", false,
         {"H Active apps", "A Tone Game (playing)", "A Notes", "H Suggested apps", "A Browser",
          "H Installed apps", "N Looking for installed apps…"}},
        {"a search: names that start with it first, other processes last", running, installed,
         "tone", true,
         {"H Active apps", "A Tone Game (playing)", "H Other running processes",
          "A Tone Helper [tonehelper.exe]"}},
        {"a search while loading says nothing of the installed list", running, empty, "paint",
         false, {"N No apps match “paint”", "N Browse… finds a program that isn't listed"}},
        {"nothing at all", empty, empty, "", true, {"N No applications to capture"}, false},
        {"nothing yet: no empty note while loading", empty, empty, "", false,
         {"H Installed apps", "N Looking for installed apps…"}, false},
        {"an error stands first and hides the empty note", broken, empty, "  ", true,
         {"N Can't list the apps"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowLines(buildApplicationRows(c.running, c.installed, c.withExtra ? extra : QJsonArray(),
                                                c.search, c.ready)),
                  c.lines)
            << c.why;
    }
}

TEST(ApplicationRows, KeysTooltipsAndIcons) {
    const QJsonObject running{
        {"applications",
         QJsonArray{QJsonObject{{"identity", QJsonObject{{"name", "Bundle"}, {"executable", ""},
                                                         {"bundle_id", "com.example.bundle"}}}},
                    QJsonObject{{"identity", QJsonObject{{"name", "Plain"}, {"executable", "plain.exe"}}},
                                {"icon", "C:/Icons/plain.ico"}},
                    appEntry("Pathed", "C:/Apps/pathed.exe")}}};
    const QList<ApplicationRow> rows = buildApplicationRows(running, {}, {}, "", true);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].key, "h:Active apps");
    EXPECT_EQ(rows[1].tooltip, "com.example.bundle");
    EXPECT_EQ(rows[1].iconSource, "");
    EXPECT_EQ(rows[2].tooltip, "plain.exe");
    EXPECT_EQ(rows[2].iconSource, "C:/Icons/plain.ico");
    EXPECT_EQ(rows[3].iconSource, "C:/Apps/pathed.exe") << "a path shows its own icon";
    EXPECT_TRUE(rows[3].key.startsWith("a:"));
}

}  // namespace
}  // namespace tandra

#include "web/web_panels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace tandra::webpanels {
namespace {

QJsonArray array(const char* json) {
    return QJsonDocument::fromJson(json).array();
}

void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(WebPanels, TypedAddressesAreKeptNormalisedOrRefused) {
    struct Case {
        QString typed;
        QString kept;  // empty: refused
    };
    const Case cases[] = {
        {"  example.com/x  ", "https://example.com/x"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"localhost:3000/chat", "http://localhost:3000/chat"},
        {"[::1]:9000", "http://[::1]:9000"},
        {"LOCALHOST", "https://localhost"},  // the loopback prefixes are compared in their case
        {"dashboard.example:8443/a b", "https://dashboard.example:8443/a%20b"},
        {"https://www.twitch.tv/popout/x/chat", "https://www.twitch.tv/popout/x/chat"},
        {"/srv/pages/clip#2.html", "file:///srv/pages/clip%232.html"},
        {"C:\\Pages\\chat.html", "file:///C:/Pages/chat.html"},
        {"file:///home/me/alerts.html", "file:///home/me/alerts.html"},
        {"", ""},
        {"   ", ""},
        {"javascript:alert(1)", ""},
        {"JavaScript://x", ""},
        {"DATA:text/html,hi", ""},
        {"data://text", ""},
        {"about:blank", ""},
        {"blob:https://a", ""},
        {"vbscript:x", ""},
        {"chrome://settings", ""},
        {"mailto:me@example.com", ""},
        {"ftp://example.com/file", ""},
        {"ws://example.com", ""},
        {"https://", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeAddress(c.typed), c.kept) << c.typed.toStdString();
    }
}

TEST(WebPanels, NamesComeFromTheAddressAndAreMadeUnique) {
    struct Case {
        QString address;
        QString name;
    };
    const Case cases[] = {
        {"https://www.example.com/x", "example.com"},
        {"https://WWW.Example.com", "example.com"},  // the host is read lower-cased
        {"https://streamlabs.com/alert-box", "streamlabs.com"},
        {"file:///home/me/alerts.old.html", "alerts.old"},
        {"file:///home/me/.html", "Web panel"},
        {"", "Web panel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaultName(c.address), c.name) << c.address.toStdString();
    }
    QList<WebPanel> panels{{"tandra.web.a", "chat", "https://a"}};
    EXPECT_EQ(uniqueName(panels, " Chat "), "Chat 2");
    panels.append({"tandra.web.b", "CHAT 2", "https://b"});
    EXPECT_EQ(uniqueName(panels, "Chat"), "Chat 3");
    EXPECT_EQ(uniqueName(panels, "  "), "Web panel");
    EXPECT_EQ(uniqueName(panels, "Alerts"), "Alerts");
    EXPECT_TRUE(nameTaken(panels, "cHaT"));
    EXPECT_FALSE(nameTaken(panels, "chat 3"));
}

TEST(WebPanels, IdsAreFreshAndChecked) {
    QList<WebPanel> panels;
    for (int i = 0; i < 20; ++i) {
        const QString id = newPanelId(panels);
        ASSERT_TRUE(QRegularExpression("^tandra\\.web\\.[0-9a-f]{12}$").match(id).hasMatch()) << id.toStdString();
        for (const WebPanel& panel : panels) {
            ASSERT_NE(panel.id, id);
        }
        panels.append({id, "p", "https://a"});
    }
    struct Case {
        QString id;
        bool valid;
    };
    const Case cases[] = {
        {"tandra.web.0123456789ab", true},   {"tandra.web.obs-Ab-9", true},
        {"tandra.web." + QString(64, 'a'), true}, {"tandra.web." + QString(65, 'a'), false},
        {"tandra.web.", false},              {"tandra.web.a b", false},
        {"tandra.web.a_b", false},           {"tandra.webx", false},
        {"other.web.abc", false},            {" tandra.web.abc", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPanelId(c.id), c.valid) << c.id.toStdString();
    }
}

// The one reader of a stored list: what a hand-edited layout could bring in is screened.
TEST(WebPanels, AStoredListIsReadScreened) {
    struct Case {
        const char* what;
        const char* json;
        QList<WebPanel> panels;
    };
    const Case cases[] = {
        {"empty", "[]", {}},
        {"all dropped", R"([1, "x", null, {"id":"tandra.web.a"}, {"id":"tandra.web.","url":"a.com"}])", {}},
        {"the first of an id wins",
         R"([{"id":"tandra.web.a","name":"One","url":"a.com"},
             {"id":"tandra.web.a","name":"Two","url":"b.com"}])",
         {{"tandra.web.a", "One", "https://a.com"}}},
        {"a refused address blocks no later one",
         R"([{"id":"tandra.web.a","name":"Bad","url":"javascript:x"},
             {"id":"tandra.web.a","name":"Good","url":"b.com"}])",
         {{"tandra.web.a", "Good", "https://b.com"}}},
        {"a blank name is made from the address",
         R"([{"id":"tandra.web.a","name":"   ","url":"https://www.example.com/chat"}])",
         {{"tandra.web.a", "example.com", "https://www.example.com/chat"}}},
        {"names are trimmed, not made unique, order kept",
         R"([{"id":"tandra.web.b","name":" Chat ","url":"b.com"},
             {"id":"tandra.web.a","name":"chat","url":"a.com"}])",
         {{"tandra.web.b", "Chat", "https://b.com"}, {"tandra.web.a", "chat", "https://a.com"}}},
        {"ids are not trimmed",
         R"([{"id":"tandra.web.a ","url":"a.com"}, {"id":"tandra.web.a_b","url":"a.com"}])", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromJson(array(c.json)), c.panels) << c.what;
    }
    const QList<WebPanel> kept{{"tandra.web.b", "Chat", "https://b.com"}};
    EXPECT_EQ(fromJson(toJson(kept)), kept);
}

TEST(WebPanels, TheListLivesInTheLayoutOnlyWhileItHasPanels) {
    const QJsonObject layout{{"format", "tandra.window-layout"}, {"web_panels", QJsonArray{1}}};
    const QJsonObject emptied = writeToLayout(layout, {});
    EXPECT_FALSE(emptied.contains("web_panels"));
    EXPECT_EQ(emptied.value("format").toString(), "tandra.window-layout");
    const QList<WebPanel> panels{{"tandra.web.a", "A", "https://a.com"}};
    const QJsonObject written = writeToLayout(layout, panels);
    EXPECT_EQ(written.value("web_panels").toArray(),
              array(R"([{"id":"tandra.web.a","name":"A","url":"https://a.com"}])"));
    EXPECT_EQ(readFromLayout(written), panels);
    EXPECT_TRUE(readFromLayout(QJsonObject{{"web_panels", "not a list"}}).isEmpty());
}

TEST(WebPanels, EachPanelKeepsItsProfileInAFolderOfItsOwn) {
    EXPECT_EQ(panelFolder("/data", "tandra.web.0123456789ab"), "/data/web-panels/0123456789ab");
    EXPECT_EQ(panelFolder("/data", "tandra.web.obs-abc"), "/data/web-panels/obs-abc");
    EXPECT_EQ(panelFolder("/data", "tandra.web."), "/data/web-panels/panel");
    EXPECT_EQ(panelFolder("/data", "tandra.web.../x"), "/data/web-panels/x");
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    EXPECT_TRUE(staleFolders(data.path(), {}).isEmpty()) << "no web-panels folder yet";
    for (const char* name : {"0123456789ab", "obs-abc", "gone", "OBS-ABC"}) {
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("web-panels/") + name));
    }
    write(data.filePath("web-panels/a-file"), "x");
    QStringList stale = staleFolders(
        data.path(), {{"tandra.web.0123456789ab", "A", "https://a"}, {"tandra.web.obs-abc", "B", "https://b"}});
    stale.sort();
    EXPECT_EQ(stale, (QStringList{data.filePath("web-panels/OBS-ABC"), data.filePath("web-panels/gone")}));
}

TEST(WebPanels, IniValuesAreFoundBySectionAndKey) {
    const QString ini = QStringLiteral(
        "top=1\r\n[General]\r\nName = x\r\n[ basicwindow ]\r\n=nothing\r\n geometry = abc \r\n"
        "Geometry=other\r\ngeometry=second\r\n[Other]\r\ngeometry=no\r\n");
    EXPECT_EQ(iniValue(ini, "BasicWindow", "geometry"), "abc");
    EXPECT_EQ(iniValue(ini, "BasicWindow", "Geometry"), "other");
    EXPECT_EQ(iniValue(ini, "", "top"), "1");
    EXPECT_EQ(iniValue(ini, "General", "name"), "");
    EXPECT_EQ(iniValue(ini, "Missing", "geometry"), "");
}

// The other studio keeps its browser docks as one JSON array in its settings file, written
// bare or quoted with escapes; the fixtures are written from that description.
TEST(WebPanels, TheOtherStudiosBrowserDocksAreImported) {
    const QByteArray docks =
        R"([{"title":"Chat","url":"https://www.twitch.tv/popout/me/chat","uuid":"1b2c-3D4e"},)"
        R"({"title":" ","url":"dashboard.example/alerts"},)"
        R"({"title":"Bad","url":"javascript:alert-1","uuid":"x"},)"
        R"({"title":"Again","url":"https://other.example","uuid":"1b2c-3D4e!"},)"
        R"({"title":"Repeat","url":"https://www.twitch.tv/popout/me/chat","uuid":"1B2C-3D4E"}])";
    QByteArray quoted = docks;
    quoted.replace("\"", "\\\"");
    const QString bare = QStringLiteral("[BasicWindow]\nExtraBrowserDocks=") + docks + "\n";
    const QString escaped = QStringLiteral("[BasicWindow]\nExtraBrowserDocks=\"") + quoted + "\"\n";
    const QList<WebPanel> read = obsDocksFromIni(bare);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(0), (WebPanel{"tandra.web.obs-1b2c-3D4e", "Chat",
                                    "https://www.twitch.tv/popout/me/chat"}));
    EXPECT_TRUE(read.at(1).id.startsWith("tandra.web.obs-"));
    EXPECT_EQ(read.at(1).id.size(), QString("tandra.web.obs-").size() + 16) << "a digest of the address";
    EXPECT_EQ(read.at(1).name, "dashboard.example");
    EXPECT_EQ(read.at(2).id, "tandra.web.obs-1B2C-3D4E");
    EXPECT_EQ(obsDocksFromIni(escaped), read);
    EXPECT_EQ(obsDocksFromIni(bare), read) << "the same docks give the same ids";
    EXPECT_TRUE(obsDocksFromIni("[BasicWindow]\nExtraBrowserDocks={}\n").isEmpty());
    EXPECT_TRUE(obsDocksFromIni("[BasicWindow]\nExtraBrowserDocks=not json\n").isEmpty());

    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString settings = root.filePath("obs-studio");
    const QString collection = settings + "/basic/scenes/Untitled.json";
    write(collection, "{}");
    EXPECT_EQ(obsSettingsRoot(collection), settings);
    EXPECT_EQ(obsSettingsRoot(root.filePath("elsewhere/scenes/x.json")), "");
    EXPECT_TRUE(readObsPanels(settings).isEmpty());
    write(settings + "/global.ini", bare.toUtf8());
    EXPECT_EQ(readObsPanels(settings), read) << "global.ini when user.ini has nothing";
    write(settings + "/user.ini", "[BasicWindow]\nExtraBrowserDocks=[]\n");
    EXPECT_EQ(readObsPanels(settings), read);
    write(settings + "/user.ini",
          R"([BasicWindow]
ExtraBrowserDocks=[{"title":"Mine","url":"https://mine.example","uuid":"u1"}])");
    EXPECT_EQ(readObsPanels(settings),
              (QList<WebPanel>{{"tandra.web.obs-u1", "Mine", "https://mine.example"}}));
    EXPECT_TRUE(readObsPanels(QString()).isEmpty());
    EXPECT_TRUE(readObsPanels(collection).isEmpty()) << "a file is no folder";
}

TEST(WebPanels, ImportedPanelsMergeOnceByIdAndAddress) {
    QList<WebPanel> panels{{"tandra.web.aaaaaaaaaaaa", "Chat", "https://a.example"}};
    const QList<WebPanel> imported{
        {"tandra.web.obs-1", "Chat", "https://b.example"},
        {"tandra.web.obs-2", "Same address", "https://a.example"},
        {"tandra.web.obs-1", "Same id", "https://c.example"},
        {"tandra.web.obs-3", "chat", "https://d.example"},
    };
    const QList<WebPanel> added = mergeImported(&panels, imported);
    EXPECT_EQ(added, (QList<WebPanel>{{"tandra.web.obs-1", "Chat 2", "https://b.example"},
                                      {"tandra.web.obs-3", "chat 3", "https://d.example"}}));
    EXPECT_EQ(panels.size(), 3);
    EXPECT_TRUE(mergeImported(&panels, imported).isEmpty()) << "imported twice, added once";
}

}  // namespace
}  // namespace tandra::webpanels

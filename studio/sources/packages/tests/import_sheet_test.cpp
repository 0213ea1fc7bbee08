// The package inspection sheet over a stand-in for the core's package entry: the error sheet,
// what each kind shows, the profile's changes, the media folder and the refusals.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "core/core_client.h"
#include "sources/packages/import_sheet.h"
#include "sources/packages/package_channel.h"
#include "testing/layout_fit.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

class Sheet : public testing::Test {
protected:
    void SetUp() override {
        setPackageChannel([this](TandraCore*, const QJsonObject& request) {
            requests.append(request);
            return request.value("op") == QLatin1String("read_profile") ? profileReply : reply;
        });
    }
    void TearDown() override {
        setPackageChannel({});
    }

    // Shows the sheet and waits for the core's reading to come back.
    static void readIn(ImportSheet& sheet) {
        sheet.show();
        ASSERT_TRUE(testing_support::eventually([&] { return sheet.ready(); }));
    }

    QStringList texts(const ImportSheet& sheet, const char* objectName) const {
        QStringList out;
        for (QLabel* label : sheet.findChildren<QLabel*>(QLatin1String(objectName))) {
            out.append(label->text());
        }
        return out;
    }
    QStringList buttons(const ImportSheet& sheet) const {
        QStringList out;
        for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
            out.append(button->text());
        }
        return out;
    }

    CoreClient core;
    QJsonObject reply;
    QJsonObject profileReply;
    QList<QJsonObject> requests;
};

TEST_F(Sheet, AFileTheCoreCantReadGetsTheErrorSheet) {
    reply = {{"ok", false}, {"error", "It is not a package."}};
    ImportSheet sheet(core, "/tmp/show.tandrascenes");
    readIn(sheet);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Open show.tandrascenes"));
    EXPECT_EQ(texts(sheet, "DialogTitle"), QStringList{"Can't open \u201Cshow.tandrascenes\u201D"});
    EXPECT_EQ(texts(sheet, "ErrorText"), QStringList{"It is not a package."});
    EXPECT_EQ(buttons(sheet), QStringList{"Close"});
    EXPECT_FALSE(sheet.canApply());
    EXPECT_EQ(requests.value(0), (QJsonObject{{"op", "inspect"}, {"path", "/tmp/show.tandrascenes"}}));
    QTimer::singleShot(0, &sheet, [&] { sheet.reject(); });
    EXPECT_EQ(sheet.exec(), QDialog::Rejected);
}

TEST_F(Sheet, ACollectionShowsWhatItHoldsAndWhereItsMediaGoes) {
    QImage picture(8, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    reply = {{"ok", true},
             {"kind", "tandra.scenes"},
             {"name", "Friday"},
             {"contents", QJsonArray{"3 scenes", "12 sources"}},
             {"file_bytes", 1536},
             {"app", "1.2"},
             {"trust", "Signed by you"},
             {"warnings", QJsonArray{"Two fonts are missing."}},
             {"media_files", 4},
             {"preview_png", QString::fromLatin1(png.toBase64())}};
    ImportSheet sheet(core, "/tmp/friday.tandrascenes");
    readIn(sheet);
    EXPECT_EQ(texts(sheet, "DialogTitle"), QStringList{"Import \u201CFriday\u201D"});
    EXPECT_EQ(texts(sheet, "Contents"), QStringList{"3 scenes \u00B7 12 sources"});
    EXPECT_TRUE(texts(sheet, "Muted").contains("2 KB \u00B7 made with Tandra Studio 1.2"));
    EXPECT_TRUE(texts(sheet, "Muted").contains("Signed by you"));
    EXPECT_TRUE(texts(sheet, "Muted").contains("\u2022 Two fonts are missing."));
    EXPECT_TRUE(texts(sheet, "SectionLabel").contains("BEFORE YOU IMPORT"));
    EXPECT_TRUE(texts(sheet, "Muted").contains("Media goes in the new collection's own folder."));
    EXPECT_NE(sheet.findChild<QLabel*>("Preview"), nullptr);
    EXPECT_NE(sheet.findChild<QLabel*>("TrustBadge"), nullptr);
    EXPECT_TRUE(buttons(sheet).contains("Import"));
    EXPECT_TRUE(sheet.canApply());
    EXPECT_TRUE(sheet.mediaDir().isEmpty());
}

TEST_F(Sheet, AProfileListsWhatItWouldChange) {
    reply = {{"ok", true}, {"kind", "tandra.profile"}, {"name", "Night"}, {"created", "2026-03-01T10:00:00Z"}};
    profileReply = {{"profile", QJsonObject{{"video/fps", 30}}},
                    {"changes", QJsonArray{"Frame rate: 60 to 30", "Theme: dark"}}};
    ImportSheet sheet(core, "/tmp/night.tandraprofile");
    readIn(sheet);
    EXPECT_EQ(texts(sheet, "DialogTitle"), QStringList{"Apply \u201CNight\u201D"});
    EXPECT_EQ(texts(sheet, "Changes"), QStringList{"\u2022 Frame rate: 60 to 30\n\u2022 Theme: dark"});
    EXPECT_EQ(sheet.profile(), (QJsonObject{{"video/fps", 30}}));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].value("op").toString(), QStringLiteral("read_profile"));
    EXPECT_TRUE(requests[1].value("settings").isObject());
    profileReply = {};
    ImportSheet same(core, "/tmp/night.tandraprofile");
    readIn(same);
    EXPECT_EQ(texts(same, "Changes"), QStringList{"Nothing: these are the settings you have."});
}

TEST_F(Sheet, AThemeOnAMissingBaseOrARefusedFileCanOnlyBeClosed) {
    // The user's themes live in a data folder of this test's own.
    QTemporaryDir data;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QString themes = ThemeManager::userThemesDir();
    ASSERT_TRUE(themes.startsWith(data.path()));
    ASSERT_TRUE(QDir().mkpath(themes));
    const auto openedOn = [&](const char* base) {
        reply = {{"ok", true}, {"kind", "tandra.theme"}, {"name", "Sunset"}, {"theme_extends", base}};
        auto sheet = std::make_unique<ImportSheet>(core, "/tmp/sunset.tandratheme");
        readIn(*sheet);
        return sheet;
    };

    const auto missing = openedOn("dusk");
    EXPECT_FALSE(missing->canApply());
    EXPECT_EQ(buttons(*missing), QStringList{"Close"});
    ASSERT_EQ(texts(*missing, "ErrorText").size(), 1);
    EXPECT_TRUE(texts(*missing, "ErrorText")[0].contains("\u201Cdusk\u201D"));
    // A base installed since the list was last read is found, and the built-in theme is always
    // there; an id differing in letter case is another theme.
    QFile file(themes + "/dusk.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"format": "tandra-theme/1", "id": "dusk"})");
    file.close();
    EXPECT_TRUE(openedOn("dusk")->canApply());
    EXPECT_TRUE(openedOn("studio-dark")->canApply());
    EXPECT_FALSE(openedOn("Dusk")->canApply());

    reply = {{"ok", true}, {"kind", "tandra.theme"}, {"name", "Sunset"}, {"theme_extends", "gone"},
             {"refused", "Made for a newer Studio."}};
    ImportSheet refused(core, "/tmp/sunset.tandratheme");
    readIn(refused);
    EXPECT_EQ(texts(refused, "ErrorText"), QStringList{"Made for a newer Studio."});
    if (before.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", before);
    }
}

TEST_F(Sheet, APluginSaysWhenItWasPackedAndAnUnknownKindImports) {
    reply = {{"ok", true}, {"kind", "tandra.plugin"}, {"name", "Waves"}, {"file_bytes", 10}};
    ImportSheet plugin(core, "/tmp/waves.tandraplugin");
    readIn(plugin);
    EXPECT_EQ(texts(plugin, "DialogTitle"), QStringList{"Install \u201CWaves\u201D"});
    EXPECT_TRUE(texts(plugin, "Muted").contains("10 bytes"));
    reply = {{"ok", true}, {"kind", "tandra.robot"}, {"name", "R"}};
    ImportSheet robot(core, "/tmp/r.tandrascenes");
    readIn(robot);
    EXPECT_EQ(texts(robot, "DialogTitle"), QStringList{"Import \u201CR\u201D"});
    EXPECT_TRUE(texts(robot, "SectionLabel").contains("TANDRA.ROBOT"));
    EXPECT_TRUE(texts(robot, "Muted").contains("0 bytes \u00B7 made with Tandra Studio "));
}

TEST_F(Sheet, TheSheetSaysItIsReadingUntilTheCoreAnswers) {
    reply = {{"ok", true}, {"kind", "tandra.theme"}, {"name", "Dusk"}};
    ImportSheet sheet(core, "/tmp/dusk.tandratheme");
    EXPECT_FALSE(sheet.ready());
    EXPECT_TRUE(requests.isEmpty());  // nothing is read before the sheet shows
    EXPECT_EQ(texts(sheet, "DialogTitle"), QStringList{"Reading \u201Cdusk.tandratheme\u201D\u2026"});
    readIn(sheet);
    EXPECT_EQ(texts(sheet, "DialogTitle"), QStringList{"Install \u201CDusk\u201D"});
}

TEST_F(Sheet, OverTheCoresEntryAFileThatIsNotThereGetsTheCoresWords) {
    setPackageChannel({});
    QTemporaryDir folder;
    const QString missing = folder.filePath("show.tandrascenes");
    const QJsonObject answer = coreBundleRequest(nullptr, {{"op", "inspect"}, {"path", missing}});
    ASSERT_FALSE(answer.value("error").toString().isEmpty());
    ImportSheet sheet(core, missing);
    readIn(sheet);
    EXPECT_EQ(texts(sheet, "ErrorText"), QStringList{answer.value("error").toString()});
    EXPECT_FALSE(sheet.canApply());
}

// Every refusal the sheet shows opens whole, at the default type size and three points larger:
// the core's own words for a file that isn't there, a damaged one and an empty one, a theme on a
// base that isn't installed, and a plug-in the inspection refuses with a long reason. The sheet
// opens narrow while it reads, so the refusal arrives in an open window, as a user meets it.
TEST_F(Sheet, EveryRefusalOpensWholeAtEveryTypeSize) {
    QTemporaryDir folder;
    const QString missing = folder.filePath("gone.tandraplugin");
    const QString damaged = folder.filePath("damaged.tandraplugin");
    const QString empty = folder.filePath("empty.tandraplugin");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, '\x5a'));
        QFile none(empty);
        ASSERT_TRUE(none.open(QIODevice::WriteOnly));
    }
    const QString longReason = QStringLiteral(
        "This plugin is made for macOS on Apple silicon and can't run on this computer, which runs "
        "Linux on x86-64. Ask its maker for a version for your system.");
    const struct {
        const char* what;
        QString path;
        QJsonObject inspection;  // empty: the core's own answer
    } cases[] = {
        {"a file that isn't there", missing, {}},
        {"a damaged file", damaged, {}},
        {"an empty file", empty, {}},
        {"a theme on a base that isn't installed", "/tmp/sunset.tandratheme",
         {{"ok", true}, {"kind", "tandra.theme"}, {"name", "Sunset"}, {"theme_extends", "a-theme-nobody-has"}}},
        {"a plug-in for another system", "/tmp/waves-for-a-very-long-name-indeed.tandraplugin",
         {{"ok", true}, {"kind", "tandra.plugin"}, {"name", "Waves Pro Ultra Studio Edition"}, {"file_bytes", 10},
          {"contents", QJsonArray{"plugin", "source types"}}, {"refused", longReason}}},
    };
    // In the studio's own look, as the user meets it.
    ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
    const QFont normal = QApplication::font();
    for (const int larger : {0, 3}) {
        QFont font = normal;
        font.setPointSizeF(normal.pointSizeF() + larger);
        QApplication::setFont(font);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at +" + std::to_string(larger));
            if (c.inspection.isEmpty()) {
                setPackageChannel({});
            } else {
                reply = c.inspection;
                SetUp();
            }
            ImportSheet sheet(core, c.path);
            readIn(sheet);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_FALSE(sheet.canApply());
            ASSERT_EQ(texts(sheet, "ErrorText").size(), 1);
            EXPECT_FALSE(texts(sheet, "ErrorText")[0].isEmpty());
            EXPECT_GE(sheet.width(), 560);
            EXPECT_EQ(testing_support::cutOrOverlapping(sheet), "");
        }
    }
    QApplication::setFont(normal);
}

}  // namespace
}  // namespace tandra

// Theme bundles between the front end and the core: a bundle the core exports is read by the theme
// engine, installed into the themes folder, listed and applied; a bundle the theme manager's writer
// exports is read back by the core with its theme, icon and preview; bad bundles and failed writes
// are told and leave no file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ffi/tandra_core.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/core_theme_bundles.h"
#include "theme/engine/theme_list.h"
#include "theme/engine/theme_loader.h"
#include "theme/theme_bundles.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const QByteArray kHarbour = R"({"format": "tandra-theme/1", "id": "harbour", "name": "Harbour",
    "extends": "studio-dark", "tokens": {"color.accent": "#2a9d8f", "color.window": "#10202a"}})";

QJsonObject coreAnswer(char* text) {
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray(text)).object();
    core_free_string(text);
    return answer;
}

QJsonObject coreRequest(const QJsonObject& request) {
    return coreAnswer(core_bundle_request(nullptr, QJsonDocument(request).toJson(QJsonDocument::Compact)));
}

QJsonObject coreRead(const QByteArray& bundle) {
    return coreAnswer(core_read_theme_bundle(reinterpret_cast<const uint8_t*>(bundle.constData()),
                                             static_cast<uint64_t>(bundle.size())));
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ThemeBundleExchange : public testing::Test {
  protected:
    void SetUp() override {
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        folder_ = ThemeManager::userThemesDir();
        ASSERT_TRUE(folder_.startsWith(data_.path()));
        ASSERT_TRUE(QDir().mkpath(folder_));
        installCoreThemeBundles();
    }
    void TearDown() override {
        ThemeManager& themes = ThemeManager::instance();
        themes.rescan();
        themes.apply(QStringLiteral("studio-dark"));
        setThemeBundleReader(nullptr);
        setBundleWriterFactory({});
        if (savedDataHome_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", savedDataHome_);
        }
    }

    // The core's own export of the Harbour theme file, as a bundle outside the themes folder.
    QString coreExport() {
        const QString theme = work_.filePath("harbour.json");
        QFile file(theme);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(kHarbour) == kHarbour.size());
        file.close();
        const QString bundle = work_.filePath("harbour.tandratheme");
        const QJsonObject written = coreRequest({{"op", "export_theme"}, {"theme", theme}, {"path", bundle}});
        EXPECT_EQ(written.value("ok"), QJsonValue(true)) << written.value("error").toString().toStdString();
        return bundle;
    }

    QTemporaryDir data_;
    QTemporaryDir settings_;
    QTemporaryDir work_;
    QString folder_;
    QByteArray savedDataHome_;
};

TEST_F(ThemeBundleExchange, ACoreExportIsReadInstalledListedAndApplied) {
    const QString bundle = coreExport();
    ThemeSummary header;
    QString error;
    ASSERT_TRUE(readThemeHeader(bundle, header, error)) << error.toStdString();
    EXPECT_EQ(header.id, QStringLiteral("harbour"));
    EXPECT_EQ(header.name, QStringLiteral("Harbour"));
    EXPECT_EQ(header.extends, QStringLiteral("studio-dark"));

    // The loader takes the bundle itself as the file of the theme.
    ThemeManager& themes = ThemeManager::instance();
    QHash<QString, QString> paths;
    for (const ThemeSummary& theme : themes.themes()) {
        paths.insert(theme.id, theme.path);
    }
    paths.insert("harbour", bundle);
    const ThemeLoadResult loaded = ThemeLoader(paths).load("harbour");
    ASSERT_TRUE(loaded.ok) << loaded.errors.join("; ").toStdString();
    EXPECT_EQ(loaded.theme.color("color.accent"), QColor("#2a9d8f"));

    const QJsonObject installed = installThemeBundle(bundle, folder_);
    ASSERT_EQ(installed.value("ok"), QJsonValue(true)) << installed.value("error").toString().toStdString();
    EXPECT_EQ(installed.value("id").toString(), QStringLiteral("harbour"));
    themes.rescan();
    QStringList ids;
    for (const ThemeSummary& theme : themes.themes()) {
        ids << theme.id;
    }
    EXPECT_TRUE(ids.contains("harbour")) << ids.join(", ").toStdString();
    QSignalSpy told(&themes, &ThemeManager::themeError);
    ASSERT_TRUE(themes.apply("harbour"));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(themes.currentId(), QStringLiteral("harbour"));
    EXPECT_EQ(themes.color("color.window"), QColor("#10202a"));
    EXPECT_EQ(themes.color("color.accent"), QColor("#2a9d8f"));
}

TEST_F(ThemeBundleExchange, TheManagersExportIsReadBackByTheCore) {
    const std::unique_ptr<ThemeBundleWriter> writer = makeBundleWriter();
    ASSERT_NE(writer, nullptr);
    ThemeBundleContents contents;
    contents.themeJson = kHarbour;
    contents.description = QStringLiteral("Blue water, dark hulls");
    contents.basedOn = QJsonObject{{"id", "studio-dark"}, {"name", "Studio Dark"}};
    QImage icon(64, 32, QImage::Format_ARGB32);
    icon.fill(QColor("#2a9d8f"));
    contents.icon = icon;
    contents.preview = icon;
    const QString path = work_.filePath("out.tandratheme");
    QString error;
    ASSERT_TRUE(writer->writeBundle(path, contents, error)) << error.toStdString();

    const QByteArray bytes = fileBytes(path);
    const QJsonObject read = coreRead(bytes);
    ASSERT_EQ(read.value("ok"), QJsonValue(true)) << read.value("error").toString().toStdString();
    EXPECT_EQ(read.value("id").toString(), QStringLiteral("harbour"));
    EXPECT_EQ(read.value("name").toString(), QStringLiteral("Harbour"));
    EXPECT_EQ(QJsonDocument::fromJson(read.value("theme_json").toString().toUtf8()),
              QJsonDocument::fromJson(kHarbour));
    const QImage carried = QImage::fromData(QByteArray::fromBase64(read.value("icon_png").toString().toLatin1()));
    EXPECT_EQ(carried.size(), QSize(256, 256));
    EXPECT_EQ(carried.pixelColor(128, 128), QColor("#2a9d8f")) << "the icon is fitted into the middle";
    EXPECT_EQ(carried.pixelColor(128, 10).alpha(), 0) << "and the rest is transparent";
    EXPECT_EQ(readThemeBundleIcon(bytes).size(), QSize(256, 256));

    // The manager reads the same export as a theme file of its own.
    QString readError;
    EXPECT_EQ(QJsonDocument::fromJson(readThemeFile(path, readError)), QJsonDocument::fromJson(kHarbour));
    EXPECT_TRUE(readError.isEmpty()) << readError.toStdString();
}

TEST_F(ThemeBundleExchange, BadBundlesAndFailedExportsAreToldAndLeaveNoFile) {
    const QString broken = work_.filePath("broken.tandratheme");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK not a package");
    }
    QString error;
    EXPECT_TRUE(readThemeFile(broken, error).isEmpty());
    const QString coreSays = coreRead(fileBytes(broken)).value("error").toString();
    ASSERT_FALSE(coreSays.isEmpty());
    EXPECT_EQ(error, broken + ": " + coreSays);
    const QJsonObject refused = installThemeBundle(broken, folder_);
    EXPECT_FALSE(refused.value("ok").toBool());
    EXPECT_FALSE(refused.value("error").toString().isEmpty());
    EXPECT_TRUE(QDir(folder_).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << "nothing installed from a bad bundle";

    const std::unique_ptr<ThemeBundleWriter> writer = makeBundleWriter();
    ASSERT_NE(writer, nullptr);
    struct Case {
        const char* what;
        QByteArray themeJson;
        QString path;
        QString message;  // empty: the core's own text, whatever it is
    };
    const QList<Case> cases = {
        {"no theme", {}, work_.filePath("none.tandratheme"), "There's no theme to export."},
        {"not a theme", R"({"format": "something-else"})", work_.filePath("other.tandratheme"), {}},
        {"a folder that isn't there", kHarbour, work_.filePath("missing/harbour.tandratheme"), {}},
    };
    for (const Case& each : cases) {
        ThemeBundleContents contents;
        contents.themeJson = each.themeJson;
        QString message;
        EXPECT_FALSE(writer->writeBundle(each.path, contents, message)) << each.what;
        if (each.message.isEmpty()) {
            EXPECT_FALSE(message.isEmpty()) << each.what;
        } else {
            EXPECT_EQ(message, each.message) << each.what;
        }
        EXPECT_FALSE(QFile::exists(each.path)) << each.what;
    }
    EXPECT_EQ(QDir(work_.path()).entryList({"*.tandratheme"}, QDir::Files), QStringList{"broken.tandratheme"})
        << "no half-written bundle is left anywhere";
}

}  // namespace
}  // namespace tandra

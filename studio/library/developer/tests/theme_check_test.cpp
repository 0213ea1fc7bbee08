// The theme bundle check before a theme goes to the gallery, over bundles the core itself exports:
// the size limit at its last byte, unreadable and missing files, the base-theme rule, and a digest
// that names the file checked.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "ffi/tandra_core.h"
#include "library/developer/theme_check.h"
#include "theme/engine/built_in_themes.h"

namespace tandra::developer {
namespace {

QJsonObject exportBundle(const QString& themeFile, const QString& bundle) {
    const QByteArray request = QJsonDocument(QJsonObject{{"op", "export_theme"}, {"theme", themeFile}, {"path", bundle}})
                                   .toJson(QJsonDocument::Compact);
    char* answer = core_bundle_request(nullptr, request.constData());
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray(answer)).object();
    core_free_string(answer);
    return reply;
}

class ThemeCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        themes = builtInThemes();
        ThemeSummary mine;
        mine.id = QStringLiteral("my-harbour");
        mine.name = QStringLiteral("My Harbour");
        themes.append(mine);
        for (const ThemeSummary& theme : builtInThemes()) {
            paths.insert(theme.id, theme.path);
        }
    }
    // A bundle of a theme that extends `base` (none when empty), as the core exports it.
    QString bundle(const QString& name, const QString& base) {
        QJsonObject theme{{"format", "tandra-theme/1"}, {"id", name}, {"name", name},
                          {"tokens", QJsonObject{{"color.accent", "#2a9d8f"}}}};
        if (!base.isEmpty()) {
            theme.insert("extends", base);
        }
        return bundleOf(name, theme);
    }
    // A whole theme of its own: the built-in dark theme's file under another id.
    QString standalone(const QString& name) {
        QFile builtIn(paths.value("studio-dark"));
        EXPECT_TRUE(builtIn.open(QIODevice::ReadOnly));
        QJsonObject theme = QJsonDocument::fromJson(builtIn.readAll()).object();
        EXPECT_FALSE(theme.contains("extends"));
        theme.insert("id", name);
        theme.insert("name", name);
        return bundleOf(name, theme);
    }
    QString bundleOf(const QString& name, const QJsonObject& theme) {
        const QString themeFile = folder.filePath(name + ".json");
        QFile file(themeFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(theme).toJson());
        file.close();
        const QString path = folder.filePath(name + ".tandratheme");
        const QJsonObject written = exportBundle(themeFile, path);
        EXPECT_EQ(written.value("ok"), QJsonValue(true)) << written.value("error").toString().toStdString();
        return path;
    }
    QJsonObject check(const QString& path) { return checkThemeFile(path, themes, ThemeLoader(paths)); }
    QString sizedFile(qint64 size) {
        const QString path = folder.filePath(QStringLiteral("sized-%1.tandratheme").arg(size));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    QTemporaryDir folder;
    QList<ThemeSummary> themes;
    QHash<QString, QString> paths;
};

TEST_F(ThemeCheckTest, ABundleOnABuiltInThemeOrNoneGetsItsDesignReportAndDigest) {
    for (const QString& base : {QStringLiteral("studio-dark"), QString()}) {
        const QString path = base.isEmpty() ? standalone(QStringLiteral("plain")) : bundle(QStringLiteral("harbour"), base);
        const QJsonObject report = check(path);
        EXPECT_FALSE(report.contains("error")) << report.value("error").toString().toStdString();
        EXPECT_TRUE(report.contains("pairs")) << base.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(report.value("sha256").toString(),
                  QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()));
        EXPECT_EQ(check(path).value("sha256"), report.value("sha256")) << "the same bundle, the same digest";
    }
}

TEST_F(ThemeCheckTest, AThemeThatCantBeBuiltIsRefusedWithItsDigest) {
    const QJsonObject report = check(bundle(QStringLiteral("half"), QString()));
    EXPECT_EQ(report.value("ok"), QJsonValue(false));
    EXPECT_TRUE(report.value("error").toString().contains("is not defined"));
    EXPECT_EQ(report.value("sha256").toString().size(), 64);
}

TEST_F(ThemeCheckTest, ABaseThemeThatInstallersWontHaveIsRefusedByName) {
    const std::pair<const char*, const char*> cases[] = {
        {"my-harbour", "This theme is based on \"my-harbour\", one of your own themes, which people installing it "
                       "won't have; re-export it from Theme Studio."},
        {"nowhere", "This theme is based on \"nowhere\", which isn't installed; re-export it from Theme Studio."},
    };
    for (const auto& [base, error] : cases) {
        const QJsonObject report = check(bundle(QStringLiteral("on-%1").arg(base), base));
        EXPECT_EQ(report, (QJsonObject{{"ok", false}, {"error", error}})) << base;
    }
}

TEST_F(ThemeCheckTest, TheSizeLimitHoldsAtItsLastByteAndUnreadableFilesSayWhy) {
    // At the limit the file is read and handed to the core, which finds no bundle in it.
    const QJsonObject atLimit = check(sizedFile(themeBundleLimit));
    EXPECT_EQ(atLimit.value("ok"), QJsonValue(false));
    EXPECT_FALSE(atLimit.value("error").toString().isEmpty());
    EXPECT_NE(atLimit.value("error").toString(), "Themes can be up to 20 MB.");
    EXPECT_EQ(check(sizedFile(themeBundleLimit + 1)),
              (QJsonObject{{"ok", false}, {"error", "Themes can be up to 20 MB."}}));
    const QString missing = folder.filePath("missing.tandratheme");
    EXPECT_EQ(check(missing), (QJsonObject{{"ok", false}, {"error", QStringLiteral("Couldn't read %1").arg(missing)}}));
}

}  // namespace
}  // namespace tandra::developer

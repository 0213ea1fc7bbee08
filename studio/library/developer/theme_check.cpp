#include "library/developer/theme_check.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

#include "theme/core_theme_bundles.h"
#include "theme/engine/theme_checks.h"
#include "theme/theme_manager.h"

namespace tandra::developer {
namespace {

QString checkText(const char* text) {
    return QCoreApplication::translate("DeveloperDialog", text);
}

QJsonObject refusal(const QString& error) {
    return {{"ok", false}, {"error", error}};
}

}  // namespace

QJsonObject checkThemeFile(const QString& path) {
    const ThemeManager& themes = ThemeManager::instance();
    return checkThemeFile(path, themes.themes(), themes.loader());
}

QJsonObject checkThemeFile(const QString& path, const QList<ThemeSummary>& themes, ThemeLoader loader) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refusal(checkText("Couldn't read %1").arg(path));
    }
    const QString tooLarge = checkText("Themes can be up to 20 MB.");
    if (file.size() > themeBundleLimit) {
        return refusal(tooLarge);
    }
    // One bounded read: a file that grew since its size was asked is refused, not read whole.
    const QByteArray bytes = file.read(themeBundleLimit + 1);
    if (bytes.size() > themeBundleLimit) {
        return refusal(tooLarge);
    }
    const QJsonObject answer = readThemeBundleReply(bytes);
    if (answer.value("ok").toBool() != true) {
        return refusal(answer.value("error").isString() ? answer.value("error").toString()
                                                        : checkText("This theme couldn't be read."));
    }
    const QByteArray themeJson = answer.value("theme_json").toString().toUtf8();
    const QString base = QJsonDocument::fromJson(themeJson).object().value("extends").toString();
    if (!base.isEmpty()) {
        const auto builtIn = std::any_of(themes.begin(), themes.end(),
                                         [&](const ThemeSummary& one) { return one.builtIn && one.id == base; });
        if (!builtIn) {
            const auto known = std::any_of(themes.begin(), themes.end(),
                                           [&](const ThemeSummary& one) { return one.id == base; });
            return refusal(known ? checkText("This theme is based on \"%1\", one of your own themes, which people "
                                             "installing it won't have; re-export it from Theme Studio.")
                                       .arg(base)
                                 : checkText("This theme is based on \"%1\", which isn't installed; re-export it "
                                             "from Theme Studio.")
                                       .arg(base));
        }
    }
    const QString id = answer.value("id").toString();
    loader.setOverride(id, themeJson);
    QJsonObject report = checks::report(loader.load(id));
    report.insert("sha256", QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    return report;
}

}  // namespace tandra::developer

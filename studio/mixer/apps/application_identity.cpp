#include "mixer/apps/application_identity.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace tandra {
namespace {

QString text(const QJsonObject& identity, const char* member) {
    return identity.value(QLatin1String(member)).toString();
}

QString slashed(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

bool bare(const QString& path) {
    return !path.contains(QLatin1Char('/')) && !path.contains(QLatin1Char('\\'));
}

QString baseName(const QJsonObject& identity) {
    QString name = fileNamePart(text(identity, "executable")).toLower();
    if (name.endsWith(QLatin1String(".exe"))) {
        name.chop(4);
    }
    return name;
}

}  // namespace

bool looksLikeWindowsPath(const QString& value) {
    return value.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ||
           (value.size() >= 2 && value[1] == QLatin1Char(':')) ||
           value.startsWith(QLatin1String("\\\\"));
}

QString fileNamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')),
                                   path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

bool sameApplication(const QJsonObject& a, const QJsonObject& b) {
    const QString bundleA = text(a, "bundle_id");
    const QString bundleB = text(b, "bundle_id");
    if (!bundleA.isEmpty() && !bundleB.isEmpty()) {
        return bundleA == bundleB;
    }
    const QString exeA = text(a, "executable");
    const QString exeB = text(b, "executable");
    if (exeA.isEmpty() || exeB.isEmpty()) {
        return false;
    }
    const Qt::CaseSensitivity cs = looksLikeWindowsPath(exeA) || looksLikeWindowsPath(exeB)
                                       ? Qt::CaseInsensitive
                                       : Qt::CaseSensitive;
    if (bare(exeA) || bare(exeB)) {
        return fileNamePart(exeA).compare(fileNamePart(exeB), cs) == 0;
    }
    return slashed(exeA).compare(slashed(exeB), cs) == 0;
}

QStringList applicationMatchKeys(const QJsonObject& identity) {
    QStringList keys;
    const QString bundle = text(identity, "bundle_id");
    if (!bundle.isEmpty()) {
        keys << QStringLiteral("b:") + bundle;
    }
    const QString executable = text(identity, "executable");
    if (!executable.isEmpty()) {
        keys << QStringLiteral("f:") + fileNamePart(executable).toLower();
    }
    return keys;
}

QString applicationKey(const QJsonObject& identity) {
    const QString bundle = text(identity, "bundle_id");
    if (!bundle.isEmpty()) {
        return QStringLiteral("b:") + bundle;
    }
    QString path = slashed(text(identity, "executable"));
    if (looksLikeWindowsPath(path)) {
        path = path.toLower();
    }
    return QStringLiteral("x:") + path;
}

QJsonObject identityFromFile(const QString& path) {
    const QFileInfo info(path);
    if (path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)) {
        QString name;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream lines(&file);
            lines.setEncoding(QStringConverter::Utf8);
            bool inEntry = false;
            while (!lines.atEnd()) {
                const QString line = lines.readLine().trimmed();
                if (line.startsWith(QLatin1Char('['))) {
                    inEntry = line == QLatin1String("[Desktop Entry]");
                } else if (inEntry && line.startsWith(QLatin1String("Name="))) {
                    name = line.mid(5).trimmed();
                    break;
                }
            }
        }
        if (name.isEmpty()) {
            name = info.completeBaseName();
        }
        return {{"executable", info.absoluteFilePath()},
                {"bundle_id", QJsonValue(QJsonValue::Null)},
                {"name", name}};
    }
    const QString file = info.fileName();
    QString name = file;
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        name.chop(4);
    }
    return {{"executable", file}, {"bundle_id", QJsonValue(QJsonValue::Null)}, {"name", name}};
}

QString knownApplicationGroup(const QJsonObject& identity) {
    static const QSet<QString> voiceChat{
        "discord", "discordptb", "discordcanary", "vesktop", "teamspeak", "ts3client_win64",
        "ts3client_win32", "mumble", "skype", "ms-teams", "teams", "zoom", "slack", "guilded",
        "element", "signal", "telegram", "whatsapp"};
    static const QSet<QString> browsers{
        "chrome", "google-chrome", "chromium", "chromium-browser", "msedge", "microsoft-edge",
        "firefox", "firefox-bin", "brave", "brave-browser", "opera", "vivaldi", "waterfox",
        "librewolf", "arc", "zen"};
    const QString name = baseName(identity);
    if (voiceChat.contains(name)) {
        return QObject::tr("Voice chat");
    }
    if (browsers.contains(name)) {
        return QObject::tr("Browser");
    }
    return {};
}

}  // namespace tandra

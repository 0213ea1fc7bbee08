#include "theme/engine/theme_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace tandra {
namespace {

QString themeListText(const char* source) {
    return QCoreApplication::translate("QObject", source);
}

}  // namespace

bool parseThemeHeader(const QByteArray& bytes, const QString& label, ThemeSummary& header, QString& error) {
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        error = themeListText("%1: not valid JSON (%2 at offset %3)")
                    .arg(label, parse.errorString())
                    .arg(parse.error != QJsonParseError::NoError ? parse.offset : 0);
        return false;
    }
    const QJsonObject object = document.object();
    if (object.value("format").toString() != QLatin1String("tandra-theme/1")) {
        error = themeListText("%1: \"format\" must be \"tandra-theme/1\"").arg(label);
        return false;
    }
    header.id = object.value("id").toString().trimmed();
    header.name = object.value("name").toString(header.id);
    header.author = object.value("author").toString();
    header.appearance = object.value("appearance").toString(QStringLiteral("dark"));
    header.extends = object.value("extends").toString();
    header.followSystemAccent = object.value("followSystemAccent").toBool();
    header.path = label;
    static const QRegularExpression idRule(QStringLiteral("^[a-z0-9][a-z0-9-]{0,63}$"));
    if (!idRule.match(header.id).hasMatch()) {
        error = themeListText("%1: \"id\" must be lowercase letters, digits and dashes").arg(label);
        return false;
    }
    return true;
}

static BundleReader& installedBundleReader() {
    static BundleReader reader = nullptr;
    return reader;
}

void setThemeBundleReader(BundleReader reader) {
    installedBundleReader() = reader;
}

QByteArray readThemeFile(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = themeListText("can't read %1").arg(path);
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (!path.endsWith(QLatin1String(".tandratheme")))
        return bytes;
    const BundleReader reader = installedBundleReader();
    if (reader == nullptr) {
        error = themeListText("%1: this build can't read theme bundles").arg(path);
        return {};
    }
    QString readerError;
    QByteArray inside = reader(bytes, readerError);
    if (inside.isEmpty())
        error = themeListText("%1: %2").arg(path, readerError);
    return inside;
}

bool readThemeText(const QString& path, QByteArray& bytes, QString& error) {
    QString readError;
    bytes = readThemeFile(path, readError);
    if (!readError.isEmpty()) {
        error = readError;
        return false;
    }
    if (bytes.isEmpty()) {
        error = themeListText("%1 is empty").arg(path);
        return false;
    }
    return true;
}

bool readThemeHeader(const QString& path, ThemeSummary& header, QString& error) {
    QByteArray bytes;
    return readThemeText(path, bytes, error) && parseThemeHeader(bytes, path, header, error);
}

QList<ThemeSummary> listThemes(const QList<ThemeSummary>& builtIns, const QString& userFolder,
                               QStringList& errors) {
    QList<ThemeSummary> listed;
    const auto taken = [&listed](const QString& id) {
        return std::any_of(listed.begin(), listed.end(), [&id](const ThemeSummary& s) { return s.id == id; });
    };
    for (const ThemeSummary& builtIn : builtIns) {
        if (!taken(builtIn.id)) {
            listed.append(builtIn);
        }
    }
    const QDir folder(userFolder);
    QStringList files;
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        files.append(folder.filePath(name));
    }
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        const QString inside = folder.filePath(name + QStringLiteral("/theme.json"));
        if (!name.startsWith(QLatin1Char('.')) && QFile::exists(inside)) {
            files.append(inside);
        }
    }
    for (const QString& path : files) {
        ThemeSummary header;
        QString error;
        if (!readThemeHeader(path, header, error)) {
            errors.append(error);
        } else if (taken(header.id)) {
            errors.append(themeListText("%1: id \"%2\" is already used by another theme").arg(path, header.id));
        } else {
            listed.append(header);
        }
    }
    return listed;
}

}  // namespace tandra

#include "web/web_panels.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator64>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace tandra::webpanels {
namespace {

const QString kPrefix = QStringLiteral("tandra.web.");

const QRegularExpression& idPattern() {
    static const QRegularExpression pattern(QStringLiteral("^tandra\\.web\\.[A-Za-z0-9-]{1,64}$"));
    return pattern;
}

const QRegularExpression& schemePattern() {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    return pattern;
}

const QStringList& refusedSchemes() {
    static const QStringList schemes{"javascript", "data", "about", "blob", "vbscript", "chrome"};
    return schemes;
}

QString cleaned(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
            c == u'-') {
            out.append(c);
        }
    }
    return out;
}

}  // namespace

bool isPanelId(const QString& id) {
    return idPattern().match(id).hasMatch();
}

QString newPanelId(const QList<WebPanel>& panels) {
    QSet<QString> ids;
    for (const WebPanel& panel : panels) {
        ids.insert(panel.id);
    }
    for (;;) {
        const quint64 bits = QRandomGenerator64::global()->generate() & 0xFFFFFFFFFFFFull;
        const QString id = kPrefix + QStringLiteral("%1").arg(bits, 12, 16, QLatin1Char('0'));
        if (!ids.contains(id)) {
            return id;
        }
    }
}

QString normalizeAddress(const QString& typed) {
    QString text = typed.trimmed();
    if (text.isEmpty()) {
        return {};
    }
    const bool drivePath = text.size() > 2 && text.at(1) == u':' &&
                           (text.at(2) == u'\\' || text.at(2) == u'/');
    if (text.startsWith(u'/') || drivePath) {
        text.replace(u'\\', u'/');
        return QUrl::fromLocalFile(text).toString(QUrl::FullyEncoded);
    }
    const bool hasScheme = text.contains(QLatin1String("://"));
    if (!hasScheme && schemePattern().match(text).hasMatch()) {
        return {};
    }
    const qsizetype colon = text.indexOf(u':');
    if (colon >= 1 && refusedSchemes().contains(text.left(colon).toLower())) {
        return {};
    }
    if (!hasScheme) {
        const bool loopback = text.startsWith(QLatin1String("localhost")) ||
                              text.startsWith(QLatin1String("127.")) ||
                              text.startsWith(QLatin1String("[::1]"));
        text.prepend(loopback ? QStringLiteral("http://") : QStringLiteral("https://"));
    }
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid()) {
        return {};
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
            return {};
        }
        return url.toString(QUrl::FullyEncoded);
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host(QUrl::FullyDecoded).isEmpty()) {
            return {};
        }
        return url.toString(QUrl::FullyEncoded);
    }
    return {};
}

QString defaultName(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (url.isLocalFile()) {
        const QString base = QFileInfo(url.toLocalFile()).completeBaseName();
        return base.isEmpty() ? QStringLiteral("Web panel") : base;
    }
    QString host = url.host(QUrl::FullyDecoded);
    if (host.startsWith(QLatin1String("www."))) {
        host = host.mid(4);
    }
    return host.isEmpty() ? QStringLiteral("Web panel") : host;
}

bool nameTaken(const QList<WebPanel>& panels, const QString& name) {
    for (const WebPanel& panel : panels) {
        if (panel.name.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString uniqueName(const QList<WebPanel>& panels, const QString& wanted) {
    QString base = wanted.trimmed();
    if (base.isEmpty()) {
        base = QStringLiteral("Web panel");
    }
    if (!nameTaken(panels, base)) {
        return base;
    }
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!nameTaken(panels, candidate)) {
            return candidate;
        }
    }
}

QString panelFolder(const QString& dataFolder, const QString& id) {
    QString suffix = cleaned(id.mid(kPrefix.size()));
    if (suffix.isEmpty()) {
        suffix = QStringLiteral("panel");
    }
    return QDir(dataFolder).filePath(QStringLiteral("web-panels/") + suffix);
}

QStringList staleFolders(const QString& dataFolder, const QList<WebPanel>& panels) {
    QSet<QString> used;
    for (const WebPanel& panel : panels) {
        used.insert(QFileInfo(panelFolder(dataFolder, panel.id)).fileName());
    }
    const QDir folder(QDir(dataFolder).filePath(QStringLiteral("web-panels")));
    QStringList stale;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!used.contains(name)) {
            stale.append(folder.filePath(name));
        }
    }
    return stale;
}

QJsonArray toJson(const QList<WebPanel>& panels) {
    QJsonArray array;
    for (const WebPanel& panel : panels) {
        array.append(QJsonObject{{"id", panel.id}, {"name", panel.name}, {"url", panel.url}});
    }
    return array;
}

QList<WebPanel> fromJson(const QJsonArray& array) {
    QList<WebPanel> panels;
    QSet<QString> seen;
    for (const QJsonValue& value : array) {
        const QJsonObject entry = value.toObject();
        WebPanel panel{entry.value("id").toString(), entry.value("name").toString().trimmed(),
                       normalizeAddress(entry.value("url").toString())};
        if (!isPanelId(panel.id) || panel.url.isEmpty() || seen.contains(panel.id)) {
            continue;
        }
        if (panel.name.isEmpty()) {
            panel.name = defaultName(panel.url);
        }
        seen.insert(panel.id);
        panels.append(panel);
    }
    return panels;
}

QJsonObject writeToLayout(QJsonObject layout, const QList<WebPanel>& panels) {
    if (panels.isEmpty()) {
        layout.remove(QStringLiteral("web_panels"));
    } else {
        layout.insert(QStringLiteral("web_panels"), toJson(panels));
    }
    return layout;
}

QList<WebPanel> readFromLayout(const QJsonObject& layout) {
    return fromJson(layout.value("web_panels").toArray());
}

QString iniValue(const QString& text, const QString& section, const QString& key) {
    QString current;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        if (current.compare(section, Qt::CaseInsensitive) != 0) {
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 1 || line.left(equals).trimmed() != key) {
            continue;
        }
        return line.mid(equals + 1).trimmed();
    }
    return {};
}

QList<WebPanel> obsDocksFromIni(const QString& text) {
    QString value = iniValue(text, QStringLiteral("BasicWindow"), QStringLiteral("ExtraBrowserDocks"));
    if (value.isEmpty()) {
        return {};
    }
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
        value = value.mid(1, value.size() - 2);
        value.replace(QLatin1String("\\\""), QLatin1String("\""));
        value.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    }
    const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8());
    if (!document.isArray()) {
        return {};
    }
    QList<WebPanel> panels;
    QSet<QString> made;
    for (const QJsonValue& element : document.array()) {
        const QJsonObject dock = element.toObject();
        const QString url = normalizeAddress(dock.value("url").toString());
        if (url.isEmpty()) {
            continue;
        }
        QString suffix = cleaned(dock.value("uuid").toString());
        if (suffix.isEmpty()) {
            suffix = QString::fromLatin1(
                         QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex())
                         .left(16);
        }
        const QString id = kPrefix + QStringLiteral("obs-") + suffix.left(48);
        if (made.contains(id)) {
            continue;
        }
        made.insert(id);
        QString name = dock.value("title").toString().trimmed();
        if (name.isEmpty()) {
            name = defaultName(url);
        }
        panels.append(WebPanel{id, name, url});
    }
    return panels;
}

QString obsSettingsRoot(const QString& collectionFile) {
    const QDir scenes = QFileInfo(collectionFile).absoluteDir();
    if (scenes.dirName() != QLatin1String("scenes")) {
        return {};
    }
    QDir basic = scenes;
    if (!basic.cdUp() || basic.dirName() != QLatin1String("basic")) {
        return {};
    }
    QDir root = basic;
    if (!root.cdUp()) {
        return {};
    }
    return root.absolutePath();
}

QList<WebPanel> readObsPanels(const QString& settingsFolder) {
    if (settingsFolder.isEmpty() || !QFileInfo(settingsFolder).isDir()) {
        return {};
    }
    for (const char* name : {"user.ini", "global.ini"}) {
        QFile file(QDir(settingsFolder).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        QList<WebPanel> panels = obsDocksFromIni(QString::fromUtf8(file.readAll()));
        if (!panels.isEmpty()) {
            return panels;
        }
    }
    return {};
}

QList<WebPanel> mergeImported(QList<WebPanel>* panels, const QList<WebPanel>& imported) {
    QList<WebPanel> added;
    for (WebPanel panel : imported) {
        bool known = false;
        for (const WebPanel& existing : *panels) {
            if (existing.id == panel.id || existing.url == panel.url) {
                known = true;
                break;
            }
        }
        if (known) {
            continue;
        }
        panel.name = uniqueName(*panels, panel.name);
        panels->append(panel);
        added.append(panel);
    }
    return added;
}

}  // namespace tandra::webpanels

#include "theme/accent/system_accent.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

#include "diagnostics/file_watch/file_watch.h"

namespace tandra {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kAccentKey = QStringLiteral("accent-color");

int channel(double fraction) {
    return static_cast<int>(std::lround(fraction * 255.0));
}

}  // namespace

QColor accentFromPortalValue(const QVariant& value) {
    QVariant inner = value;
    while (inner.canConvert<QDBusVariant>() && inner.userType() == qMetaTypeId<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    if (inner.userType() != qMetaTypeId<QDBusArgument>())
        return {};
    const QDBusArgument argument = inner.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return {};
    double r = -1;
    double g = -1;
    double b = -1;
    argument.beginStructure();
    argument >> r >> g >> b;
    argument.endStructure();
    // Outside 0..1 the portal says there is no accent chosen.
    for (double c : {r, g, b})
        if (!(c >= 0 && c <= 1))
            return {};
    return QColor(channel(r), channel(g), channel(b));
}

SystemAccent* SystemAccent::instance() {
    static SystemAccent* const accent = new SystemAccent(
        QDBusConnection::sessionBus(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("kdeglobals")));
    return accent;
}

SystemAccent::SystemAccent(const QDBusConnection& bus, const QString& kdeGlobals)
    : bus_(bus), kdeGlobals_(kdeGlobals) {}

void SystemAccent::start() {
    if (watching_)
        return;
    watching_ = true;
    if (bus_.isConnected())
        bus_.connect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                     SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    followKdeGlobals();
    refresh();
}

void SystemAccent::refresh() {
    if (!bus_.isConnected()) {
        useKdeOrNothing();
        return;
    }
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettings,
                                                       QStringLiteral("Read"));
    read << kAppearance << kAccentKey;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                const QColor colour = reply.type() == QDBusMessage::ReplyMessage &&
                                              !reply.arguments().isEmpty()
                                          ? accentFromPortalValue(reply.arguments().first())
                                          : QColor();
                if (colour.isValid())
                    setAccent(colour, QStringLiteral("Desktop portal"));
                else
                    useKdeOrNothing();
            });
}

void SystemAccent::useKdeOrNothing() {
    QFile file(kdeGlobals_);
    const QColor colour =
        file.open(QIODevice::ReadOnly) ? readKdeAccent(file.readAll()) : QColor();
    setAccent(colour, colour.isValid() ? QStringLiteral("KDE Plasma") : QString());
}

void SystemAccent::followKdeGlobals() {
    FileWatch* watch = FileWatch::instance();
    const auto changedFile = [this](const QString&) {
        // A settings file saved by replacing it is followed again.
        if (!FileWatch::instance()->isWatched(kdeGlobals_) && QFileInfo::exists(kdeGlobals_))
            followKdeGlobals();
        refresh();
    };
    watch->watch(this, kdeGlobals_, changedFile);
    watch->watch(this, QFileInfo(kdeGlobals_).absolutePath(), changedFile);
}

void SystemAccent::onSettingChanged(const QString& group, const QString& key,
                                    const QDBusVariant& value) {
    if (group != kAppearance || key != kAccentKey)
        return;
    const QColor colour = accentFromPortalValue(QVariant::fromValue(value));
    if (colour.isValid())
        setAccent(colour, QStringLiteral("Desktop portal"));
    else
        useKdeOrNothing();
}

void SystemAccent::setAccent(const QColor& colour, const QString& source) {
    const QColor stored = colour.isValid() ? QColor(colour.red(), colour.green(), colour.blue())
                                           : QColor();
    const QString name = stored.isValid() ? source : QString();
    if (stored == colour_ && name == source_)
        return;
    colour_ = stored;
    source_ = name;
    emit changed();
}

QColor SystemAccent::readKdeAccent(const QByteArray& kdeGlobals) {
    bool inGeneral = false;
    for (const QByteArray& raw : kdeGlobals.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inGeneral = line == "[General]";
            continue;
        }
        if (!inGeneral || !line.startsWith("AccentColor"))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.left(equals).trimmed() != "AccentColor")
            continue;
        const QByteArray value = line.mid(equals + 1).trimmed();
        const QList<QByteArray> parts = value.split(',');
        if (parts.size() == 3) {
            int rgb[3] = {};
            for (int i = 0; i < 3; ++i) {
                bool ok = false;
                rgb[i] = parts[i].trimmed().toInt(&ok);
                if (!ok || rgb[i] < 0 || rgb[i] > 255)
                    return {};
            }
            return QColor(rgb[0], rgb[1], rgb[2]);
        }
        const QColor named = QColor::fromString(QString::fromLatin1(value));
        return named.isValid() ? QColor(named.red(), named.green(), named.blue()) : QColor();
    }
    return {};
}

}  // namespace tandra

#include "library/gallery/gallery_versions.h"

#include <QJsonArray>
#include <QStringList>

#include <optional>

namespace tandra::gallery {

namespace {

struct VersionParts {
    QStringList main;
    QStringList preRelease;
};

// Trimmed, one leading "v" or "V" dropped, build metadata cut off.
QString coreText(const QString& text) {
    QString core = text.trimmed();
    if (core.startsWith(QLatin1Char('v')) || core.startsWith(QLatin1Char('V'))) {
        core.remove(0, 1);
    }
    const qsizetype plus = core.indexOf(QLatin1Char('+'));
    return plus < 0 ? core : core.left(plus);
}

VersionParts split(const QString& text) {
    QString core = coreText(text);
    VersionParts parts;
    const qsizetype dash = core.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        parts.preRelease = core.mid(dash + 1).split(QLatin1Char('.'));
        core.truncate(dash);
    }
    parts.main = core.split(QLatin1Char('.'));
    return parts;
}

// An unsigned decimal number of 64 bits, digits only.
std::optional<quint64> number(const QString& part) {
    if (part.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const quint64 value = part.toULongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

int sign(auto a, auto b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareIdentifiers(const QString& a, const QString& b) {
    const std::optional<quint64> na = number(a);
    const std::optional<quint64> nb = number(b);
    if (na && nb) {
        return sign(*na, *nb);
    }
    if (na || nb) {
        return na ? -1 : 1;
    }
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    return sign(order, 0);
}

}  // namespace

int compareVersions(const QString& a, const QString& b) {
    const VersionParts pa = split(a);
    const VersionParts pb = split(b);
    const qsizetype mainCount = std::max(pa.main.size(), pb.main.size());
    for (qsizetype i = 0; i < mainCount; ++i) {
        const quint64 va = i < pa.main.size() ? number(pa.main.at(i)).value_or(0) : 0;
        const quint64 vb = i < pb.main.size() ? number(pb.main.at(i)).value_or(0) : 0;
        if (va != vb) {
            return sign(va, vb);
        }
    }
    if (pa.preRelease.isEmpty() || pb.preRelease.isEmpty()) {
        return pa.preRelease.isEmpty() == pb.preRelease.isEmpty() ? 0 : (pa.preRelease.isEmpty() ? 1 : -1);
    }
    const qsizetype shared = std::min(pa.preRelease.size(), pb.preRelease.size());
    for (qsizetype i = 0; i < shared; ++i) {
        if (const int order = compareIdentifiers(pa.preRelease.at(i), pb.preRelease.at(i)); order != 0) {
            return order;
        }
    }
    return sign(pa.preRelease.size(), pb.preRelease.size());
}

bool isBetaVersion(const QString& text) {
    const QString core = coreText(text);
    if (core.isEmpty()) {
        return false;
    }
    if (core.contains(QLatin1Char('-'))) {
        return true;
    }
    const std::optional<quint64> first = number(core.section(QLatin1Char('.'), 0, 0));
    return first && *first == 0;
}

bool versionIsBeta(const QJsonObject& version) {
    return version.value("beta").toBool() || isBetaVersion(version.value("version").toString());
}

QJsonObject findVersion(const QJsonObject& item, const QString& text) {
    for (const QJsonValue& value : item.value("versions").toArray()) {
        const QJsonObject version = value.toObject();
        if (compareVersions(version.value("version").toString(), text) == 0) {
            return version;
        }
    }
    return {};
}

bool isBetaOf(const QJsonObject& item, const QString& text) {
    return isBetaVersion(text) || findVersion(item, text).value("beta").toBool();
}

bool studioSatisfies(const QJsonObject& version, const QString& studio) {
    const QString needed = version.value("min_studio").toString().trimmed();
    return needed.isEmpty() || studio.trimmed().isEmpty() || compareVersions(studio, needed) >= 0;
}

}  // namespace tandra::gallery

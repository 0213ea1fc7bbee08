#include "window/live/key_checks.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra::keychecks {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::GoLiveDialog", text);
}

QStringList duplicates(const QJsonObject& check) {
    QStringList names;
    for (const QJsonValue& one : check.value(QStringLiteral("duplicate_with")).toArray()) {
        names.append(one.toString());
    }
    return names;
}

}  // namespace

QJsonArray check(const QJsonArray& records) {
    if (records.isEmpty()) {
        return {};
    }
    const QByteArray text = QJsonDocument(records).toJson(QJsonDocument::Compact);
    return QJsonDocument::fromJson(takeCoreString(core_destinations_check(text.constData()))).array();
}

bool needsAttention(const QJsonObject& check) {
    return check.value(QStringLiteral("missing")).toBool() ||
           check.value(QStringLiteral("refused")).toBool() ||
           check.value(QStringLiteral("same_as_last")).toBool() || !duplicates(check).isEmpty();
}

bool anyNeedsAttention(const QJsonArray& records) {
    for (const QJsonValue& one : check(records)) {
        if (needsAttention(one.toObject())) {
            return true;
        }
    }
    return false;
}

QStringList notes(const QJsonObject& check) {
    QStringList lines;
    if (check.value(QStringLiteral("missing")).toBool()) {
        lines.append(tr("No stream key yet: paste the one from the platform's dashboard."));
    }
    if (check.value(QStringLiteral("refused")).toBool()) {
        lines.append(tr("The server refused this stream key last time."));
    }
    if (check.value(QStringLiteral("same_as_last")).toBool()) {
        lines.append(tr("This platform gives a new key for every stream, and this is the last "
                        "stream's key."));
    }
    const QStringList same = duplicates(check);
    if (!same.isEmpty()) {
        lines.append(tr("Same server and key as %1: only one of them gets through.")
                         .arg(same.join(QStringLiteral(", "))));
    }
    return lines;
}

}  // namespace tandra::keychecks

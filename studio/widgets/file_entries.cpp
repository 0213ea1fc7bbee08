#include "widgets/file_entries.h"

#include <QJsonObject>

#include <utility>

namespace tandra {

namespace {

bool isHidden(const QJsonValue& entry) {
    return entry.isObject() && entry.toObject().value("hidden").toBool(false);
}

bool isShown(const QJsonValue& entry) {
    if (entry.isString()) {
        return !entry.toString().isEmpty();
    }
    return entry.isObject() && !isHidden(entry) &&
           !entry.toObject().value("value").toString().isEmpty();
}

}  // namespace

QJsonArray filesAfterEdit(const QJsonArray& stored, const QStringList& shown) {
    // Each hidden entry with the number of shown entries before it.
    QList<std::pair<qsizetype, QJsonValue>> hidden;
    qsizetype before = 0;
    for (const QJsonValue& entry : stored) {
        if (isHidden(entry)) {
            hidden.append({before, entry});
        } else if (isShown(entry)) {
            ++before;
        }
    }
    QJsonArray files;
    qsizetype next = 0;
    for (qsizetype i = 0; i <= shown.size(); ++i) {
        while (next < hidden.size() && (hidden.at(next).first <= i || i == shown.size())) {
            files.append(hidden.at(next).second);
            ++next;
        }
        if (i < shown.size()) {
            files.append(shown.at(i));
        }
    }
    return files;
}

}  // namespace tandra

#pragma once
// How every reader of a library record takes a member: a text only from a JSON text, a whole
// number only from a JSON number that is whole; anything else reads as the default.

#include <QJsonValue>
#include <QString>

namespace tandra::dynlib {

QString textOf(const QJsonValue& value);
int wholeOf(const QJsonValue& value, int fallback = 0);

}  // namespace tandra::dynlib

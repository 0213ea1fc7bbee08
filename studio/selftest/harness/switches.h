#pragma once
// How a self-test hook reads its switch from the program's arguments. Element 0 is the program's
// own name and never counts as a switch.

#include <QSize>
#include <QString>
#include <QStringList>

namespace tandra::selftest {

// Whether the switch is given anywhere after element 0 (exact, case-sensitive).
bool hasSwitch(const QStringList& arguments, const QString& name);
// The argument after the switch's first occurrence; empty when the switch is absent or is the last
// argument.
QString switchValue(const QStringList& arguments, const QString& name);
// The switch's value read as a base-10 integer; a text that is no number (or no value) reads 0.
int switchNumber(const QStringList& arguments, const QString& name);
// A text (a switch's value or a part of one) read the same way.
int numberIn(const QString& text);
// The value's fields split at ":"; a missing field reads as empty.
QString switchField(const QStringList& arguments, const QString& name, int field);
// The value read as a width and a height separated by "x": invalid unless it has exactly two
// fields, both numbers of at least 1.
QSize switchSize(const QStringList& arguments, const QString& name);

}  // namespace tandra::selftest

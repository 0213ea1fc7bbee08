#pragma once
// The files the user chose in the open-files chooser, every name typed among them. Qt's own
// chooser answers the entries it selected as the names were typed, and its filter hides some of
// them (a named pipe, a link to a device): those would be left out without a word, so each typed
// name it didn't answer is added for the library to take or to name with why.

#include <QString>
#include <QStringList>

class QWidget;

namespace tandra::dynlib {

// Runs the chooser; empty when it was cancelled.
QStringList chooseFiles(QWidget* parent, const QString& caption, const QString& filter);

// The names in the chooser's name field ("a.png" or "a.png" "b.png"), each in `folder` unless it
// is a whole path; the chooser's answer first, then the typed names it lacks.
QStringList withTypedNames(const QStringList& answered, const QString& typed, const QString& folder);

}  // namespace tandra::dynlib

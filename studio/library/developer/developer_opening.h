#pragma once
// The one way the studio opens the developer dialog: a new dialog over `parent` on a file (or
// none), its requests sent to the core's publishing entry. `folder`, when given, is held by the
// request function, so a file exported into it lives as long as the dialog and its requests.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QWidget;

namespace tandra {

class DeveloperDialog;

DeveloperDialog* showDeveloper(QWidget* parent, const QString& path, std::shared_ptr<QTemporaryDir> folder = {});

}  // namespace tandra

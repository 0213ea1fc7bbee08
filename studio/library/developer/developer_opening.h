#pragma once
// The one way the studio opens the developer dialog: a new dialog over `parent` on a file (or
// none), its requests sent to the core's publishing entry. `folder`, when given, is held by the
// request function, so a file exported into it lives as long as the dialog and its requests.

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;

namespace tandra {

class DeveloperDialog;

// The dialog's request function: the request as compact JSON to the core's publishing entry, its
// answer read as an object ({} when it is none); it holds `folder` while any copy of it lives.
std::function<QJsonObject(const QJsonObject&)> connectRequestFunction(std::shared_ptr<QTemporaryDir> folder);

DeveloperDialog* showDeveloper(QWidget* parent, const QString& path, std::shared_ptr<QTemporaryDir> folder = {});

}  // namespace tandra

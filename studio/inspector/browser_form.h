#pragma once
// The settings of a web page source as pure descriptions: its address, page size and style, when
// it loads again, keeps drawing or shuts down, what it may reach and whether it keeps logins; a
// value missing from the source reads as the page settings it was imported with, else the default.

#include <QJsonObject>
#include <QList>
#include <QString>

#include "inspector/form_field.h"

namespace tandra {

bool isBrowserSource(const QJsonObject& source);

// The style of a page without its own: see-through, without margins or scroll bars.
QString defaultPageStyle();

// The rows: "url", "width", "height", "css", "refresh_when_shown", "keep_running_hidden",
// "shut_down_when_hidden", "allow_media", "allow_local_apps", "private".
QList<FormField> browserForm(const QJsonObject& source);

}  // namespace tandra

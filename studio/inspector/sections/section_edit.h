#pragma once
// Sends one edit of a section. A section on its way out (its destructor running, maybe inside
// the destruction of the form that holds it) sends after the event loop has turned instead:
// the state change the edit brings must not reach a form whose widgets are being destroyed.

#include <QJsonArray>
#include <QString>

namespace tandra {

class CoreClient;

void sendSectionEdit(CoreClient& core, bool leaving, const QString& label,
                     const QJsonArray& commands, const QString& coalesce);

}  // namespace tandra

#pragma once
// Tool tips show texts as given: a text that merely looks like markup (a scene named "<b>") is
// escaped and shown as written, never read as markup.

#include <QString>

namespace tandra {

QString plainToolTip(const QString& text);

}  // namespace tandra

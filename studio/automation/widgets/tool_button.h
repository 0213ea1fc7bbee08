#pragma once
// The flat tool buttons of the automation list and of the step rows.

#include <QString>

class QToolButton;

namespace tandra {

// A new button without parent: the themed icon of `iconName` (not accented) when it is not empty,
// `text` when it is not empty, always the tool tip; icon only, text only, or text beside the icon.
QToolButton* makeToolButton(const QString& iconName, const QString& text, const QString& toolTip);

}  // namespace tandra

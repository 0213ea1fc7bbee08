#pragma once
// Labels the raid dialog's pages share.

#include <QString>

class QLabel;

namespace tandra::chat {

// A word-wrapped "DialogTitle" label.
QLabel* makeTitleLabel(const QString& text);
// A word-wrapped "Muted" label.
QLabel* makeMutedLabel(const QString& text);
// The countdown clock at three times the theme's title size.
void styleClock(QLabel* label);

}  // namespace tandra::chat

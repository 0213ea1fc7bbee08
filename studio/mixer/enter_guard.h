#pragma once
// What Return and Enter do in a dialog: a focused push button of the dialog is clicked; in a text
// entry they do nothing unless Ctrl is held; anywhere else they click the dialog's chosen button,
// which the guard also makes the dialog's only default button once the dialog shows.

class QPushButton;
class QWidget;

namespace tandra {

// Nothing for a null dialog. The guard lives as long as the dialog.
void installEnterGuard(QWidget* dialog);
void installEnterGuard(QWidget* dialog, QPushButton* button);

// The widget or one of its parents, up to its window, takes typed text: a line edit, a spin box,
// a text edit or an editable combo box.
bool isTextEntry(const QWidget* widget);

}  // namespace tandra

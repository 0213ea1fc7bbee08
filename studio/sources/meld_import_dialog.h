#pragma once
// The file dialog that picks a Meld Studio session export to bring in as a new collection, and the
// folder it remembers between picks ("meld_import/folder").

#include <QString>

class QFileDialog;
class QWidget;

namespace tandra {

// Qt's own file dialog for one existing .json file, starting in the remembered folder while it
// exists, else in the documents folder. The caller owns it.
QFileDialog* makeMeldImportDialog(QWidget* parent);
// Remembers the folder of the picked file for the next dialog.
void rememberMeldImportFolder(const QString& pickedFile);

}  // namespace tandra

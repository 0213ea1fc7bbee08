#pragma once
// "Import from OBS": the user picks one of OBS Studio's scene collection files, or any other
// .json file through "Browse…". The dialog only reads; the caller imports `chosenPath()`.
// The folder is scanned on a pool thread once the dialog is shown.

#include <QDialog>
#include <QList>
#include <QString>

#include "sources/collection_summaries.h"
#include "sources/obs_collections.h"

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace tandra {

class ObsImportPicker : public QDialog {
    Q_OBJECT
public:
    // `obsFolder` holds OBS's "user.ini" and "global.ini".
    ObsImportPicker(const QString& scenesFolder, const QString& obsFolder, QWidget* parent,
                    const QList<CollectionSummary>& summaries);

    // The picked file after an accepted `exec`; empty otherwise.
    QString chosenPath() const { return chosenPath_; }
    // Whether the scan's result is shown.
    bool scanned() const { return scanned_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startScan();
    void showEntries(const QList<ObsCollectionEntry>& entries);
    void pick();
    void browse();

    QString scenesFolder_;
    QString obsFolder_;
    QList<CollectionSummary> summaries_;
    bool scanStarted_{false};
    bool scanned_{false};
    QVBoxLayout* layout_{nullptr};
    QLabel* scanState_{nullptr};
    QListWidget* list_{nullptr};
    QPushButton* importButton_{nullptr};
    QString chosenPath_;
};

}  // namespace tandra

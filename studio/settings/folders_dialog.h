#pragma once
// "Files and folders": every folder the studio keeps and every file the open collection's
// sources and filters use, each with a button that shows it in the file manager, and the
// recordings folder's picker (a choice there is stored at once). Built once from the client's
// state; it does not follow later changes.

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>

class QGridLayout;

namespace tandra {

class CoreClient;

// A file a source or one of its filters uses.
struct FileUse {
    QString label;  // the source's name, or "source › filter"
    QString path;   // as the source stores it
};

// The files the collection's sources and filters use, missing ones first, then by label.
QList<FileUse> collectionFileUses(const QJsonObject& collection);

class FoldersDialog : public QDialog {
    Q_OBJECT

  public:
    FoldersDialog(CoreClient& core, QWidget* parent = nullptr);
};

}  // namespace tandra

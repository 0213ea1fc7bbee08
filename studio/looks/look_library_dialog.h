#pragma once
// The frame of a saved-looks library dialog: every built-in and saved entry of one library with
// its picture; saved ones can be renamed and deleted, and Apply (or a double-click) hands the
// chosen one to the caller. Each library says what it lists, how it renames and deletes, and its
// words.

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "looks/library_file.h"

class QListWidget;
class QPushButton;

namespace tandra {

class LookLibraryDialog : public QDialog {
    Q_OBJECT

  public:
    // The words of one library.
    struct Texts {
        QString title;
        QString builtInTip;   // on the rename button while a built-in entry is current
        QString renameTitle;  // of the rename question and of its messages
        QString nameTaken;    // a rename to a name the library refuses, "%1" the typed name
        QString deleteTitle;  // of the delete question and of its message
    };
    // How the library changes: each reads and writes its file afresh.
    struct Store {
        looks::StoreResult (*rename)(const QString& oldName, const QString& newName);
        looks::StoreResult (*remove)(const QString& name);
        QString (*path)();  // the file, named when it could not be written
    };
    // An entry as the list shows it.
    struct Row {
        QString name;
        bool builtIn = false;
        QPixmap picture;
    };

    ~LookLibraryDialog() override;

    QListWidget* list() const { return list_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* renameButton() const { return rename_; }
    QPushButton* deleteButton() const { return delete_; }

  protected:
    LookLibraryDialog(QWidget* parent, Texts texts, Store store, QSize minimumSize, QSize iconSize);

    // Fills the list, `select` current (else the first row); each library's constructor calls it
    // once it can answer `rows`.
    void showRows(const QString& select);

    // The library now, built-ins first, pictures at this dialog's pixel ratio.
    virtual QList<Row> rows() const = 0;
    // Keeps the entry of that name as the one chosen (none for a name the library lacks).
    virtual void keepChosen(const QString& name) = 0;

  private:
    void reloadList(const QString& select);
    QString currentName() const;
    bool currentBuiltIn() const;
    void updateButtons();
    void renameCurrent();
    void deleteCurrent();
    void choose();

    Texts texts_;
    Store store_;
    QListWidget* list_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* delete_ = nullptr;
};

}  // namespace tandra

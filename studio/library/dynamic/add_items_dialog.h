#pragma once
// The pictures chosen to add, one row each with its thumbnail, file name and rule editor; the
// dialog lets the user finish only when every rule is complete.

#include <QDialog>
#include <QJsonObject>
#include <QList>

class QPushButton;

namespace tandra {
class CoreClient;
}

namespace tandra::dynlib {

class RuleEditor;

class AddItemsDialog : public QDialog {
    Q_OBJECT

  public:
    // `changesBy`: the library's layout word, whose starting rule every row gets.
    AddItemsDialog(CoreClient& client, const QStringList& files, const QString& changesBy,
                   QWidget* parent = nullptr);

    // One rule per picture, in row order.
    QList<QJsonObject> rules() const;
    const QList<RuleEditor*>& editors() const { return editors_; }
    QPushButton* addButton() const { return add_; }

  private:
    void updateButton();

    QList<RuleEditor*> editors_;
    QPushButton* add_;
};

}  // namespace tandra::dynlib

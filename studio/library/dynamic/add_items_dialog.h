#pragma once
// The pictures chosen to add, one card each with its thumbnail, file name and rule editor; the
// dialog lets the user finish only when every rule is complete, and says how many still lack one.

#include <QDialog>
#include <QJsonObject>
#include <QList>

class QLabel;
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
    QLabel* statusLine() const { return status_; }
    // The chosen files that are not among the cards and why, a line each; empty hides the line.
    void showLeftOut(const QString& text);
    QLabel* leftOutLine() const { return leftOut_; }

    // The add button and the status line after the rules' completeness.
    void updateState();

  private:
    QList<RuleEditor*> editors_;
    QPushButton* add_;
    QLabel* leftOut_;
    QLabel* status_;
};

}  // namespace tandra::dynlib

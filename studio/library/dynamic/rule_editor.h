#pragma once
// The compact editor of one when-rule: a kind chooser over a page per kind, a note where one
// helps and an error line. It tells its owner the complete rule after each change (`edited`) or
// that the rule is not complete yet (`incomplete`); it asks the core only for the holidays.

#include <QJsonObject>
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;
class QTimer;
class QToolButton;

namespace tandra {
class CategoryPicker;
class CoreClient;
}  // namespace tandra

namespace tandra::dynlib {

class RuleEditor : public QWidget {
    Q_OBJECT

  public:
    explicit RuleEditor(CoreClient& client, QWidget* parent = nullptr);

    // Shows the rule; reports nothing.
    void setWhen(const QJsonObject& when);
    QJsonObject when() const;
    QString problem() const;
    // The picture's file, whose name may suggest a category.
    void setFileHint(const QString& path);

  signals:
    void edited(QJsonObject when);
    void incomplete();

  private:
    void onChange();
    void updateNotes();
    void showKind(const QString& kind);
    void kindChosen();
    void fillHolidays();
    void useHint();

    CoreClient& client_;
    bool loading_ = false;
    QComboBox* kind_;
    QStackedWidget* pages_;
    CategoryPicker* category_;
    QPushButton* hintButton_;
    QString hint_;
    QLineEdit* phrases_;
    QCheckBox* anywhere_;
    QTimer* phraseTimer_;
    QComboBox* fromMonth_;
    QSpinBox* fromDay_;
    QComboBox* toMonth_;
    QSpinBox* toDay_;
    QCheckBox* yearBox_;
    QSpinBox* year_;
    QLabel* datesNote_;
    QComboBox* holiday_;
    QSpinBox* before_;
    QSpinBox* after_;
    QLabel* holidayNote_;
    QTimeEdit* fromTime_;
    QTimeEdit* toTime_;
    QList<QToolButton*> days_;
    QLabel* timesNote_;
    QLabel* error_;
};

}  // namespace tandra::dynlib

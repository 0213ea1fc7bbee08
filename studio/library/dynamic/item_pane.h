#pragma once
// One item of a dynamic library: its picture in the library's spot, when it shows (its rule, or
// a note for the fallback picture), its file, fit and alignment, a warning for dark logos, and
// its own effects. Every value is read again from the snapshot on refresh; every change is one
// batch.

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tandra {

class CoreClient;
class FiltersSection;

namespace dynlib {
class RuleEditor;
class SpotStage;
}  // namespace dynlib

class DynamicItemPane : public QWidget {
    Q_OBJECT

  public:
    DynamicItemPane(CoreClient& client, const QString& libraryId, QWidget* parent = nullptr);

    QString itemId() const { return itemId_; }
    // Shows another item (an empty id: none) with its own effects section.
    void showItem(const QString& itemId);
    void refresh();
    // The item's new rule, sent as one rule edit that later edits of this item join.
    void setWhen(const QJsonObject& when);
    void setItemProperty(const QString& key, const QString& value, const QString& label);

    dynlib::RuleEditor* ruleEditor() const { return ruleEditor_; }
    dynlib::SpotStage* stage() const { return stage_; }

  private:
    CoreClient& client_;
    QString libraryId_;
    QString itemId_;
    dynlib::SpotStage* stage_;
    QLabel* ruleLabel_;
    dynlib::RuleEditor* ruleEditor_;
    QLabel* fallbackNote_;
    QLabel* fileLabel_;
    QPushButton* revealButton_;
    QButtonGroup* fitGroup_;
    QButtonGroup* alignGroup_;
    QLabel* darkWarning_;
    QVBoxLayout* effectsLayout_;
    QPointer<FiltersSection> effects_;
    QWidget* body_;
    QLabel* emptyState_;
};

// A row of checkable buttons, one per (value, label), in an exclusive group; each button holds
// its value in the property "choice".
QWidget* segmentedChoice(QButtonGroup* group, const QList<std::pair<QString, QString>>& choices);
// A framed box ("DynamicBox") with a title in capitals when not empty; its layout comes back.
QWidget* makeDynamicBox(const QString& title, QVBoxLayout** layout);

}  // namespace tandra

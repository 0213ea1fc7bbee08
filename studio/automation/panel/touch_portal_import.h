#pragma once
// The review of one Touch Portal page before its buttons become automations: what the core
// proposes (ticked as it suggests, each in the form it may take) and what it can't bring over,
// grouped by why. Nothing is created until Create; a refused creation keeps every choice.

#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QString>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace tandra {

class CoreClient;

class TouchPortalImport : public QDialog {
    Q_OBJECT

  public:
    TouchPortalImport(CoreClient& core, const QString& path, QWidget* parent = nullptr);

    // The ticked proposals as the core takes them: {"index","explicit"} each, top to bottom.
    QJsonArray selection() const;

  private:
    void buildError(const QString& error);
    void buildReview(const QJsonObject& preview);
    void updateCreateButton();
    void createChosen();

    CoreClient& core_;
    QString path_;
    QTreeWidget* createList_ = nullptr;
    QPushButton* createButton_ = nullptr;
    QHash<int, QComboBox*> forms_;
};

}  // namespace tandra

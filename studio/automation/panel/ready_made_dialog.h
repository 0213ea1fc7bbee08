#pragma once
// The choice of a ready-made automation and of the clip wall, scenes and neon signs it is made
// for. It changes nothing: the rule it makes opens in the rule editor as a new automation.

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include "automation/model/ready_made.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QPushButton;

namespace tandra {

class ReadyMadeAutomationDialog : public QDialog {
    Q_OBJECT

  public:
    ReadyMadeAutomationDialog(const QJsonObject& collection, const QString& canvas,
                              const QString& programScene, QWidget* parent = nullptr);

    QJsonObject rule() const;
    ReadyMadeChoice choice() const;
    void selectTemplate(const QString& key);

  private:
    QString currentKey() const;
    void applyDefaults();
    void refresh();

    QJsonObject collection_;
    QString canvas_;
    QString programScene_;
    QListWidget* list_ = nullptr;
    QComboBox* wallBox_ = nullptr;
    QComboBox* wallSceneBox_ = nullptr;
    QComboBox* liveSceneBox_ = nullptr;
    QLabel* wallSceneLabel_ = nullptr;
    QCheckBox* signsBox_ = nullptr;
    QLabel* note_ = nullptr;
    QFormLayout* form_ = nullptr;
    QPushButton* openButton_ = nullptr;
};

}  // namespace tandra

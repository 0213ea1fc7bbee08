#pragma once
// The editor of a condition tree in place: a kind chooser and a "Not" tick, the form of the kind,
// and for "all", "any" and "not" further editors nested one level deeper (indented 24 pixels).
// An editor the user never touched gives back its stored object key for key.

#include <QIcon>
#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QVBoxLayout;

namespace tandra {

// The kind chooser's key of a stored condition: its "kind" ("all" when missing), and for
// "media_progress" the key "media_progress/" with its "point" ("percent" when missing).
QString conditionKindKey(const QJsonObject& condition);
// The layers of every scene as (scene name › label, item id), each once per scene however many
// canvases show it; an unlabelled item takes its node's name, else its id.
QList<std::pair<QString, QString>> conditionLayerChoices(const QJsonObject& collection);

class AutomationConditionEditor : public QWidget {
    Q_OBJECT

  public:
    // Groups and negations are edited at depths below this; deeper, they are kept as they were.
    static constexpr int maxGroupDepth = 7;

    AutomationConditionEditor(const QJsonObject& collection, const QJsonObject& condition,
                              int depth = 0, QWidget* parent = nullptr);

    QJsonObject condition() const;
    bool isValid() const;

    // The icon of every "Add a condition" button made afterwards.
    static void setAddIcon(const QIcon& icon);

  signals:
    void changed();

  private:
    void rebuild();
    void addConditionRow(const QJsonObject& condition);
    void buildGroupForm(QFormLayout* form, const QString& key);
    void buildNegationForm(QFormLayout* form, const QString& key);
    void buildKeptForm(QFormLayout* form, const QString& key);
    // The leaf kinds' forms (condition_forms.cpp); false for a key that has none.
    bool buildLeafForm(QFormLayout* form, const QString& key);

    QJsonObject collection_;
    QJsonObject storedCondition_;
    QComboBox* kindCombo_ = nullptr;
    QCheckBox* notCheck_ = nullptr;
    QWidget* formWidget_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QVBoxLayout* groupList_ = nullptr;
    std::function<QJsonObject()> buildCondition_;
    std::function<bool()> checkValid_;
    int depth_ = 0;
    bool edited_ = false;
};

}  // namespace tandra

#pragma once
// The dialog in which one automation is made or edited: its name, trigger and the trigger's
// options, put-back choices, hotkey, an only-if test, its steps as rows (a kind chooser, that
// kind's fields, blocks indented) and what happens when it fires while still running. Save is
// enabled only while the rule is complete; the dialog sends nothing: its opener sends the rule.

#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QKeySequenceEdit;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QVBoxLayout;
class QWidget;

namespace tandra {

class AutomationConditionEditor;
class AutomationTriggerOptions;
class CategoryPicker;
class CoreClient;
class DragReorder;

class AutomationEditor : public QDialog {
    Q_OBJECT

  public:
    // One request to the plug-in manager (the compact text of {"op": ...}) and its answer; it runs
    // off the GUI thread. Tests put a stand-in here; an empty one is the core's own.
    using PluginRequest = std::function<QJsonObject(const QByteArray&)>;
    static void setPluginRequest(PluginRequest request);

    AutomationEditor(CoreClient& core, const QJsonObject& rule, QWidget* parent = nullptr);
    ~AutomationEditor() override;

    // The rule as the dialog now stands; an "id" is made for a new rule on every call.
    QJsonObject rule() const;
    // Re-checks the rule, indents the step rows and enables Save; nothing while loading.
    void validate();
    // Appends a row for the step (an empty object: a new blank step).
    void addStep(const QJsonObject& step);
    void addSteps(const QJsonArray& steps);
    // Puts the row with that "tandra.stepId" at `index` among the other rows.
    void moveStep(const QString& stepId, int index);
    void focusHotkey();

    // The step rows in layout order.
    QList<QWidget*> stepRows() const;
    // The step one row stands for, flat (block rows give their opening object or a marker).
    QJsonObject stepFromRow(QWidget* row) const;
    // The fields a row shows for a row kind, in order.
    static QStringList fieldsFor(const QString& rowKind);
    // The dialog's shared model of a named choice list, built on first use.
    QStandardItemModel* choiceModel(const QString& list);
    // The row's widget of a field, made (and wired) on first use; null for an unknown name.
    QWidget* stepField(QWidget* row, const QString& name);
    QPushButton* saveButton() const { return saveButton_; }

  private:
    void buildForm(const QJsonObject& rule);
    void loadTrigger();
    void updateTriggerWidgets();
    void triggerChanged();
    QString triggerChoice() const;
    QJsonObject triggerObject() const;

    // Step rows (step_rows.cpp).
    void applyStepKind(QWidget* row);
    void loadStepFields(QWidget* row, const QJsonObject& step, const QString& stored);
    void defaultPickName(QWidget* row);
    void removeStep(QWidget* row);
    QComboBox* picker(const QString& list);
    void selectChoice(QComboBox* box, const QString& id);

    // Dependent choosers (tile_picks.cpp).
    void refreshTileChoice(QWidget* row);
    void fillTileChoices(QWidget* row);
    void refreshStillHidden(QWidget* row);
    void refreshNeonPalettes(QWidget* row);
    void refillFramings(QWidget* row);
    void chooseStepFolder(QComboBox* box, int index, const QString& title);
    void pickBurstColor(QComboBox* box, int index);

    // Plug-in steps (plugin_steps.cpp).
    void refillPluginSettings(QWidget* row, int attempt);
    void fillPluginSettings(QWidget* row, const QJsonObject& answer, int attempt);
    void rebuildPluginValue(QWidget* row);

    CoreClient& core_;
    QJsonObject openedRule_;
    QLineEdit* nameEdit_ = nullptr;
    QCheckBox* onlyIfBox_ = nullptr;
    AutomationConditionEditor* conditionEditor_ = nullptr;
    QComboBox* triggerBox_ = nullptr;
    AutomationTriggerOptions* triggerOptions_ = nullptr;
    QComboBox* sceneBox_ = nullptr;
    QComboBox* layerBox_ = nullptr;
    QComboBox* mediaBox_ = nullptr;
    QDoubleSpinBox* pointBox_ = nullptr;
    QComboBox* concurrencyBox_ = nullptr;
    QComboBox* detectorBox_ = nullptr;
    CategoryPicker* categoryPicker_ = nullptr;
    QComboBox* detectStartBox_ = nullptr;
    QComboBox* detectStopBox_ = nullptr;
    QWidget* detectRow_ = nullptr;
    QCheckBox* putBackBox_ = nullptr;
    QCheckBox* leaveAloneBox_ = nullptr;
    QWidget* leaveAloneRow_ = nullptr;
    QCheckBox* stopOffAirBox_ = nullptr;
    QKeySequenceEdit* hotkeyEdit_ = nullptr;
    QVBoxLayout* stepsLayout_ = nullptr;
    DragReorder* reorder_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QHash<QString, QStandardItemModel*> choiceModels_;
    // The plug-in's automatable settings by (source type, settings, revision).
    QHash<QString, QJsonObject> pluginAnswers_;
    bool loading_ = false;
};

// A folder chooser's chosen folder: entries after the first two go; a folder becomes the third
// entry and is chosen, an empty one chooses the first.
void setFolderChoice(QComboBox* box, const QString& folder);

// The opener's part: runs the dialog on the rule modally and, when it is saved, sends one
// "create_rule" (the rule given had no "id") or "update_rule". True when that was sent.
bool editAutomation(CoreClient& core, const QJsonObject& rule, QWidget* parent,
                    bool focusHotkey = false);

}  // namespace tandra

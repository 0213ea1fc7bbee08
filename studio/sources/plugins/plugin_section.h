#pragma once
// The settings of one plug-in instance, built from the property schema the plug-in declares: the
// schema fetched from the plug-in host (asked again while the plug-in starts), one control per
// property, edits written as undoable commands (one coalesced step per control), and every
// control showing the stored value or the property's default.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QFormLayout;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tandra {

class CoreClient;

class PluginSection : public QWidget {
    Q_OBJECT

public:
    using Updater = std::function<void(const QJsonObject& value)>;

    PluginSection(CoreClient& core, const QString& nodeId, const QString& typeId,
                  QWidget* parent = nullptr, const QJsonObject& windowContext = {},
                  const QString& ownerSourceId = {});
    ~PluginSection() override;

    void loadSchema();
    void refresh();
    void writeValue(const QString& key, const QJsonObject& value, const QString& label);
    QJsonObject currentValue(const QString& key, const QJsonObject& prop) const;
    // What a control shows: the selected preset's value where one governs the key.
    QJsonObject effectiveValue(const QString& key, const QJsonObject& prop) const;
    // The values an edit brings along through preset selectors; empty for a plain edit.
    QJsonObject presetBatch(const QString& key, const QJsonObject& value) const;
    QJsonObject nodeRecord() const;
    void setWindow(const QJsonObject& context);
    void syncWindowValues();

    QString statusText() const;
    QString runStateText() const;
    int loadAttempts() const { return loadAttempts_; }
    bool retrying() const;
    QWidget* control(const QString& key) const { return controlsByKey_.value(key); }
    const QString& nodeId() const { return nodeId_; }
    CoreClient& core() const { return core_; }
    // The avatars plug-in's wardrobe line: garments changed, their layers, the fabrics chosen.
    QString clothingSummary() const;
    // Offers "Set a hotkey for this…" for the property at the control's point.
    void showHotkeyMenu(QWidget* control, const QJsonObject& prop, const QPoint& at);
    // Makes an automation that sets (or presses) the property on a hotkey the user types.
    void makeAutomation(const QJsonObject& prop);
    // That automation's rule before the hotkey: "%1: %2", manual, one step on the property.
    QJsonObject automationRule(const QJsonObject& prop) const;
    // In a window whose schema marks look settings: the "Look" row with "Copy look from".
    void updateCopyLook();
    void copyLookFrom(const QString& id, const QString& name);
    QPushButton* lookButton() const { return lookButton_; }
    const QHash<QString, QJsonObject>& propsByKey() const { return propsByKey_; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The column a wide window shows the plug-in's first preview in; null without one. It has
    // no parent until the window lays it out.
    QWidget* previewHost() const { return previewHost_; }

private:
    // A group header a window can fold: its key (type id, "/", group key), chevron and form.
    struct GroupFold {
        QString key;
        QPointer<QToolButton> chevron;
        QPointer<QFormLayout> form;
    };

    void build(const QJsonArray& props, QFormLayout* form);
    // The avatars plug-in's layouts.
    void garmentChooser(const QJsonObject& group, QFormLayout* form);
    void clothingLayers(const QJsonObject& group, QFormLayout* form);
    void layoutPresetRow(const QJsonArray& props, QFormLayout* form);
    QWidget* sectionHeader(const QString& key, const QString& label);
    void applyFold(QWidget* header);
    // The header's chevron and its tip for the fold as it stands.
    void paintFold(QWidget* header);
    void toggleFold(QWidget* header, const QString& foldKey);
    void linkCustomColors();
    void linkOptionVariants();
    void alignLabels();
    QWidget* makeControl(const QJsonObject& prop);
    QWidget* nodePicker(const QJsonObject& prop);
    QWidget* devicePicker(const QJsonObject& prop);
    QWidget* pathPicker(const QJsonObject& prop);
    QWidget* listEditor(const QJsonObject& prop);
    QWidget* secretControl(const QJsonObject& prop);
    QWidget* buttonControl(const QJsonObject& prop);
    QString secretHandle(const QString& key) const;
    // What the plug-in answered to a press or a secret it would not keep, under the form.
    void showPluginError(const QString& text);
    void writeBatch(const QString& key, const QJsonObject& value, const QString& label,
                    const QJsonObject& batch);
    void updateStatus();
    void updateReadouts();

    QJsonObject windowContext_;
    QJsonObject windowValues_;
    QString ownerSourceId_;
    QJsonObject pushedValues_;
    CoreClient& core_;
    QString nodeId_;
    QString typeId_;
    QVBoxLayout* layout_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* runStateLabel_ = nullptr;
    QPointer<QWidget> body_;
    QTimer* reloadTimer_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    QTimer* readoutTimer_ = nullptr;
    int loadAttempts_ = 0;
    QString pluginVersion_;
    QJsonArray schemaProps_;
    QHash<QString, Updater> updaters_;
    QHash<QString, QJsonObject> propsByKey_;
    QHash<QString, QWidget*> controlsByKey_;
    QHash<QWidget*, GroupFold> foldHeaders_;
    QHash<QWidget*, QPair<int, int>> groupRows_;
    QHash<QObject*, std::function<void()>> headerToggles_;
    int headerCount_ = 0;
    QPointer<QWidget> previewHost_;
    QPointer<QWidget> preview_;
    QHash<QString, QPointer<QLabel>> readouts_;
    QStringList presetEnumKeys_;
    QStringList lookKeyList_;
    QPointer<QWidget> lookRow_;
    QPointer<QLabel> lookLabel_;
    QPointer<QPushButton> lookButton_;
};

}  // namespace tandra

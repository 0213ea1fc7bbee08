#pragma once
// One set of stream information (title, category, tags and, for the Orbisk service, languages and
// a description) saved to every lit platform at once. The core's stream-info service reads what
// each platform shows, matches the category, writes the values and notices changes made on a
// platform's own dashboard; every request that may wait on a platform runs off the GUI thread.
// In its go-live form the editor hides the "Saves to" row and the service's extras.

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QWidget>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tandra {

class CategoryPicker;
class ChipInput;

class StreamInfoEditor : public QWidget {
    Q_OBJECT

  public:
    explicit StreamInfoEditor(QWidget* parent = nullptr);

    // Reads every platform's stream info in the background and fills the form.
    void load();
    // Saves the form to the lit platforms ("match", any category question, then "set"); the
    // completion gets the "set" answer, or {"cancelled": true}.
    void apply(std::function<void(const QJsonObject&)> done);
    // Empty when a save may run, else why not yet.
    QString statusText() const;
    // The platforms a save goes to, in platform order.
    QStringList litPlatforms() const;
    void setGoLiveMode(bool goLive);
    bool isLoaded() const { return loaded_; }
    bool hasUnsavedEdits() const { return dirty_; }
    QJsonObject currentRecord() const;

    // Called after the user switched a platform's saving on or off (the main window publishes
    // its remote state then); process-wide, set once.
    static void setSaveTargetsChanged(std::function<void()> changed);

    // For tests: the poll's interval.
    void setPollInterval(int ms);
    QLineEdit* titleEdit() const { return title_; }
    CategoryPicker* categoryPicker() const { return picker_; }
    ChipInput* tagInput() const { return tags_; }
    QToolButton* platformToggle(const QString& id) const { return toggles_.value(id); }
    QLabel* resultLabel(const QString& id) const { return results_.value(id); }

  signals:
    void loaded(bool ok, const QString& why);
    void edited();

  private:
    void build();
    void wire();
    void fill(const QJsonObject& record, const QJsonObject& extras);
    void fillFollow(const QJsonArray& platforms, const QString& follow);
    void followChosen();
    void loadAnswered(const QJsonObject& answer);
    void pollChanges();
    void pollAnswered(const QJsonObject& answer);
    void rebuildSavesTo(const QJsonArray& platforms);
    void toggleChanged(const QString& id, bool lit);
    void showToggleState(const QString& id, bool lit);
    void showDisagreement(const QJsonObject& disagree, const QString& follow);
    void chooseDisagreement(const QJsonObject& choice);
    void resolveDisagreement(const QString& field);
    void matched(const QJsonObject& record, const QJsonObject& answer,
                 std::function<void(const QJsonObject&)> done);
    void send(const QJsonObject& record, const QJsonObject& choices,
              std::function<void(const QJsonObject&)> done);
    void showResults(const QJsonObject& answer);
    void sendOffList();
    void updateCounters();
    void userChanged();
    void showRecentTitles(const QJsonObject& answer);
    QString nameOf(const QString& id) const;

    bool loaded_ = false;
    bool goLive_ = false;
    QWidget* savesTo_ = nullptr;
    QWidget* descriptionRow_ = nullptr;
    bool dirty_ = false;
    bool filling_ = false;
    bool orbiskExtras_ = false;
    std::uint64_t seq_ = 0;
    QJsonObject storedExtras_;
    QFormLayout* form_ = nullptr;
    QHBoxLayout* savesToLayout_ = nullptr;
    QLabel* savesToLabel_ = nullptr;
    QHash<QString, QToolButton*> toggles_;
    QHash<QString, QLabel*> results_;
    QHash<QString, QString> names_;
    QSet<QString> off_;
    QFrame* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QPushButton* useTheirs_ = nullptr;
    QToolButton* dismiss_ = nullptr;
    QJsonObject theirRecord_;
    QJsonObject theirExtras_;
    QTimer* poll_ = nullptr;
    // At most one "record" request is in flight: a slow platform never piles polls up.
    bool polling_ = false;
    QLabel* readTrouble_ = nullptr;
    QFrame* conflict_ = nullptr;
    QLabel* conflictText_ = nullptr;
    QHBoxLayout* conflictButtons_ = nullptr;
    QSet<QString> disagreeing_;
    QJsonObject baseRecord_;
    QWidget* formHost_ = nullptr;
    QComboBox* follow_ = nullptr;
    QCheckBox* skip_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLabel* titleCounter_ = nullptr;
    QToolButton* recentTitles_ = nullptr;
    CategoryPicker* picker_ = nullptr;
    ChipInput* tags_ = nullptr;
    QLabel* tagCounter_ = nullptr;
    ChipInput* languages_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QLabel* descriptionCounter_ = nullptr;
};

}  // namespace tandra

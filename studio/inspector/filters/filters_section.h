#pragma once
// The filter chain of one source or scene: an "Add" menu of the kinds that suit it, then one card
// per filter in chain order (on/off, earlier, later, remove, and its settings). The section keeps
// no filter state: it reads the owner from the snapshot and changes the chain only by commands.

#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "inspector/filters/shader_info_cache.h"
#include "inspector/form_popups.h"

class QFormLayout;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tandra {

class CoreClient;
class DragReorder;

// The settings of a plug-in filter, built from the plug-in's own schema by whoever reaches the
// plug-in host: its widget (a child of the card) and a quiet re-read of its values.
struct PluginFilterSettings {
    QWidget* widget{nullptr};
    std::function<void()> refreshValues{};
};
// Makes them for (client, filter id, "plugin." type id, card, owner id); may make none.
using PluginFilterSettingsMaker = std::function<PluginFilterSettings(
    CoreClient*, const QString&, const QString&, QWidget*, const QString&)>;

class FiltersSection : public QWidget {
    Q_OBJECT

  public:
    using KeyColorProbe = std::function<bool(const QString& ownerId, QColor*, double*)>;
    using AmbientProbe = std::function<int(const QString& filterId, QColor*, double*)>;

    FiltersSection(CoreClient* client, const QString& ownerId, KeyColorProbe keyColor = {},
                   QWidget* parent = nullptr, AmbientProbe ambient = {});

    void refresh();
    void setTitle(const QString& title);

    QJsonObject owner() const;
    QJsonObject filter(const QString& filterId) const;
    int filterIndex(const QString& filterId) const;
    QMenu* addMenu() const { return addMenu_; }
    // The card of that filter while it is shown; null otherwise.
    QWidget* cardOf(const QString& filterId) const;
    ShaderInfoCache& shaders() { return shaders_; }
    const QString& ownerId() const { return ownerId_; }
    // The automatic background colour found for the owner's picture, and its tolerance.
    bool probeKeyColor(QColor* colour, double* tolerance) const;
    // A card's view choice (the colour grade's channel): kept here so it outlives the card, never
    // sent; a new choice builds that card again.
    QString choice(const QString& filterId) const { return choices_.value(filterId); }
    void setChoice(const QString& filterId, const QString& value);

    void addFilterOfType(const QString& typeId, const QString& variant);
    void addFilter(const QString& typeId, const QString& baseName);
    void removeFilter(const QString& filterId);
    void moveFilter(const QString& filterId, int toIndex);
    void moveFilterEarlier(const QString& filterId);
    void moveFilterLater(const QString& filterId);
    void setFilterEnabled(const QString& filterId, bool enabled);
    void setFilterProperty(const QString& filterId, const QString& key, const QJsonValue& value,
                           const QString& label);
    void queueFilterProperty(const QString& filterId, const QString& key, const QJsonValue& value,
                             const QString& label);
    void flushQueuedEdits();

    // The drag reordering of the cards; a refresh asked for during a drag runs after the drop.
    DragReorder* reorder() const { return reorder_; }
    // Who builds plug-in filters' settings on every card made after this; empty: none are built.
    static void setPluginSettingsMaker(PluginFilterSettingsMaker maker);

  private:
    struct QueuedEdit {
        QString filterId;
        QString key;
        QString label;
        QJsonValue value;
    };
    using Refresher = std::function<void()>;
    struct CardEntry {
        QString filterId;
        QString cardKey;
        QPointer<QWidget> card;
        QList<Refresher> refreshers;
    };

    void fillAddMenu();
    void addPluginSettings(QVBoxLayout* layout, const QString& filterId, const QString& typeId,
                           QWidget* card);
    void rebuild();
    QWidget* card(const QJsonObject& filter);
    void runRefreshers();
    void send(const QString& label, const QJsonObject& command, const QString& coalesce = {});
    // A settled edit of one property: what waited in the queue for it is dropped, the value
    // goes out committed under the property's coalescing key.
    void commitFilterProperty(const QString& filterId, const QString& key, const QJsonValue& value,
                              const QString& label);

    void addKnobRows(QFormLayout* form, const QJsonObject& filter, QWidget* card);
    void addSpecialRows(QFormLayout* form, const QJsonObject& filter, QWidget* card);
    void addChromaFoundRow(QFormLayout* form, QWidget* card);
    void addGradeRows(QFormLayout* form, const QJsonObject& filter, QWidget* card);
    void addAmbientRows(QFormLayout* form, const QJsonObject& filter, QWidget* card);
    void followMenu(QMenu* menu, const QString& filterId);
    // Runs the refreshers of that filter's card: its rows show what is stored again.
    void refreshCard(const QString& filterId);
    // By value: a dialog runs in between, and the row that asked may not outlive it.
    void chooseKeyColor(QString filterId, QString word);
    void chooseShader(QString filterId, QString shader, QString label);
    void changeDevelopLook(const QString& filterId, const QString& look);
    void pickTint(const QString& filterId, const QString& part, const QString& label);
    // A slider let go or a colour dialog closed: with nothing left to send the gesture is over,
    // so the next press starts an undo step of its own.
    void endGesture();

    QList<QueuedEdit> queued_;
    QTimer* flushTimer_ = nullptr;
    quint64 gesture_ = 0;  // of the slider held or colour being picked; 0 between gestures
    CoreClient* client_;
    QString ownerId_;
    KeyColorProbe keyColor_;
    AmbientProbe ambient_;
    QVBoxLayout* cards_ = nullptr;
    DragReorder* reorder_ = nullptr;
    bool refreshPending_ = false;
    QString filtersKey_;
    QList<Refresher> collecting_;
    QList<CardEntry> entries_;
    QPointer<QLabel> emptyNote_;
    QLabel* header_ = nullptr;
    QToolButton* addButton_ = nullptr;
    QMenu* addMenu_ = nullptr;
    ShaderInfoCache shaders_;
    QHash<QString, QString> choices_;
    PopupWait popupWait_{this};
};

}  // namespace tandra

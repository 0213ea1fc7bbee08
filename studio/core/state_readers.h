#pragma once
// Readers over one pulled state snapshot: which canvas, scene, layer or source a panel means.
// They never ask the core; an absent record reads as an empty object, an absent id as "".

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

class StateReaders {
  public:
    StateReaders() = default;
    explicit StateReaders(QJsonObject state) { setState(std::move(state)); }

    const QJsonObject& state() const { return state_; }
    void setState(QJsonObject state);
    // The snapshot of the next revision after a change that only put `scene` on `canvas`'s
    // program: the same records, read again from nothing.
    void setProgram(const QString& canvas, const QString& scene, qint64 rev);
    // The editor's wish to work on the vertical canvas; it holds only while that canvas is active.
    bool editingVerticalFlag() const { return editingVertical_; }
    void setEditingVerticalFlag(bool on) { editingVertical_ = on; }

    QJsonObject collection() const { return collection_; }
    qint64 revision() const;
    QJsonObject mainCanvas() const;
    QJsonObject verticalCanvas() const;
    QJsonObject activeVerticalCanvas() const;
    QJsonObject scene(const QString& id) const;
    QJsonObject source(const QString& id) const;
    QString displayName(const QString& id) const;
    bool hasLayout(const QString& sceneId, const QString& canvasId) const;
    QJsonArray layoutItems(const QString& canvasId, const QString& sceneId) const;
    QJsonArray mainItems(const QString& sceneId) const;
    QJsonArray editItems(const QString& sceneId) const;
    // Scene ids and divider ids in the order of the scene list.
    QStringList sceneOrder() const;
    bool isDivider(const QString& id) const;

    QJsonArray transitions() const;
    QJsonArray transitionPairs() const;
    // The scene's own transition on air; empty when it has none.
    QJsonObject sceneTransitionIn(const QString& sceneId) const;
    // The default transition; a cut of 0 ms when the collection has none.
    QJsonObject defaultTransition() const;
    // The transition of that pair of scenes; empty when the pair plays its usual one.
    QJsonObject pairTransition(const QString& fromId, const QString& toId) const;
    // A camera, or an audio device (not one application's sound).
    static bool isDeviceSource(const QJsonObject& source);

    QString programScene() const;
    QString previewScene() const;
    // The scene the virtual camera sends; empty: what is on air.
    QString vcamScene() const;
    QString verticalPinnedScene() const;
    QString verticalProgramScene() const;
    bool editingVertical() const;
    QJsonObject editCanvas() const;
    QString editScene() const;
    QString mainEditScene() const;
    QStringList existingItems(const QStringList& ids) const;

  private:
    // The records of one list of the collection, and where the first of each id lies in it.
    struct Records {
        QJsonArray records;
        QHash<QString, qsizetype> byId;
        void read(const QJsonObject& collection, const char* member);
        QJsonObject find(const QString& id) const;
    };
    QJsonObject firstCanvasWithRole(const char* role) const;

    QJsonObject state_;
    QJsonObject collection_;
    Records scenes_;
    Records sources_;
    Records dividers_;
    bool editingVertical_ = false;
};

}  // namespace tandra

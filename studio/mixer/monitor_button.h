#pragma once
// A channel's monitoring button: its menu sets the source's monitor mode and when it is heard in
// the headphones, and opens the source's monitor sends; the icon is accented while the source is
// heard on some monitor bus.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QToolButton>

class QAction;

namespace tandra {

class MonitorButton : public QToolButton {
    Q_OBJECT

  public:
    MonitorButton(const QString& sourceId, const QString& name, QWidget* parent = nullptr);

    // Checks the actions, the icon and the tooltip for the source's "audio" object.
    void showState(const QJsonObject& audio, bool headphonesOnAir);
    // Shows the state only when its signature differs from the one last shown.
    void refresh(const QJsonObject& audio, bool headphonesOnAir);
    void forget() { shown_.clear(); }
    QList<QAction*> modeActions() const;
    QList<QAction*> policyActions() const;

  signals:
    void modeChosen(QString key);
    void policyChosen(QString key);
    void sendsWanted();
    void aboutToShowMenu();

  private:
    QList<QPointer<QAction>> modes_;
    QList<QPointer<QAction>> policies_;
    QByteArray shown_;
};

}  // namespace tandra

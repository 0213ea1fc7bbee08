#pragma once
// The destinations menu under the header bar's destinations button: the Orbisk account, the saved
// platforms and the WHIP servers, each switched on or off without closing the menu, with adding,
// editing and removing them. Built anew each time it opens.

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QToolButton;

namespace tandra {

class CoreClient;
class MainWindow;

class DestinationsMenu : public QObject {
    Q_OBJECT

  public:
    DestinationsMenu(MainWindow& window, CoreClient& core);

    // Fills an empty menu for the account name (empty: signed out).
    void fill(QMenu* menu, const QString& accountName);
    // Runs the menu under the button; `closed` gets the list of switched-on keys from before.
    void exec(QToolButton* button, const QString& accountName,
              const std::function<void(const QStringList&)>& closed);

    void addPlatform();
    // A platform saved by the Add a platform window (its saved record) goes live from now on.
    void platformAdded(const QJsonObject& record);
    void editPlatform(const QJsonObject& entry);
    void removePlatform(const QJsonObject& entry);
    void setPlatformCanvas(const QJsonObject& entry, const QString& canvas);
    void addWhipServer();
    void removeWhipServer(int index);

    bool isOpen() const { return open_; }
    // Storing the account's session failed: it lasts for this run only (shown, disabled).
    void setStoreError(const QString& error) { storeError_ = error; }

  signals:
    // A destination was switched, added or removed.
    void destinationsChanged();
    // "Sign out of Orbisk" was chosen.
    void signOutRequested();
    // "Connect your Orbisk account…" was chosen; the menu is closing.
    void connectRequested();

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void setOn(const QString& key, bool on);
    bool verticalActive() const;

    MainWindow& window_;
    CoreClient& core_;
    bool open_ = false;
    QString storeError_;
};

}  // namespace tandra

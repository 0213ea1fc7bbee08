#pragma once
// The one window in which the user searches the running and installed applications and picks
// one (single mode) or ticks several (check mode, for a rule that captures them together or
// everything but them). Icons come from the icon loader; the lists from ApplicationLists.

#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "mixer/apps/application_lists.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace tandra {

class ApplicationAudioPopup : public QWidget {
    Q_OBJECT

  public:
    using Chosen = std::function<void(const QJsonObject&)>;
    using Ticked = std::function<void(const QJsonArray&)>;

    // Reuses the open popup when it is visible (its sources, owner and callback replaced, back in
    // single mode), otherwise makes one; returns the popup shown.
    static ApplicationAudioPopup* open(const ApplicationSources& sources, const QString& ownerKey,
                                       const QJsonArray& extraIdentities, Chosen onChosen,
                                       const QJsonObject& chosen, QWidget* anchor,
                                       const QPoint& globalPoint, const QIcon& fallbackIcon,
                                       const QIcon& searchIcon);
    static ApplicationAudioPopup* current();

    QString ownerKey() const { return ownerKey_; }
    // Ties the popup to another source (empty: to none), as when its first pick made one.
    void setOwnerKey(const QString& key) { ownerKey_ = key; }
    // A pick leaves the popup open for the next one (single mode); a reused popup closes on a
    // pick again until told otherwise.
    void setStaysOpenAfterPick(bool stays) { staysOpen_ = stays; }
    bool staysOpenAfterPick() const { return staysOpen_; }
    void setCheckMode(bool checks, const QJsonArray& apps, Ticked onApps, bool exclude);
    bool checkMode() const { return checks_; }
    // The identities of the rows shown, in order.
    QJsonArray shownIdentities() const;
    // The short text beside an application's row ("Browser, often left out"); empty for none.
    QString detailOf(const QJsonObject& identity) const;
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    // Picks (single mode) or ticks (check mode) the row of `identity`.
    void activate(const QJsonObject& identity);

  signals:
    void openSettings();

  private:
    ApplicationAudioPopup(const ApplicationSources& sources, const QJsonArray& extraIdentities,
                          Chosen onChosen, const QIcon& fallbackIcon, QWidget* anchor);
    void refill();
    void refresh();
    void finishChecks();

    ApplicationSources sources_;
    QJsonArray extra_;
    Chosen onChosen_;
    Ticked onApps_;
    QJsonObject chosen_;
    QJsonArray apps_;
    QString ownerKey_;
    bool checks_ = false;
    bool exclude_ = false;
    bool staysOpen_ = false;
    QIcon fallback_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* done_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace tandra

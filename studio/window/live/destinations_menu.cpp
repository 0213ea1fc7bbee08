#include "window/live/destinations_menu.h"

#include <QAction>
#include <QInputDialog>
#include <QJsonArray>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/core_client.h"
#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"
#include "live/platforms/platforms_dialog.h"
#include "live/promo/orbisk_menu_card.h"
#include "live/promo/orbisk_nudge.h"
#include "mixer/setup/setup_flags.h"
#include "panels/menus/menu_section_labels.h"
#include "theme/theme_manager.h"
#include "window/live/destinations.h"
#include "window/main_window.h"
#include "window/orbisk_setup_opening.h"

namespace tandra {
namespace {

QString doubled(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The token slots a removed platform's sign-in leaves in the credential store, and the core's
// entry that closes its chat (looked up by name: a core without it keeps no session).
struct SignInData {
    const char* platform;
    QStringList tokenSlots;
    const char* forget;
    bool forgetAnswers = false;  // the entry returns a text to free (YouTube's sign-out)
};

const SignInData kSignIns[] = {
    {"owncast", {"owncast-token", "owncast-reader"}, "core_owncast_disconnect"},
    {"rumble", {"rumble-api"}, "core_rumble_disconnect"},
    {"kick", {"kick-access", "kick-refresh"}, "core_kick_disconnect"},
    {"twitch", {"twitch-access", "twitch-refresh"}, "core_twitch_disconnect"},
    {"youtube", {}, "core_youtube_sign_out", true},
};

// A card in the menu: its entry and the card inside the entry's container.
struct CardEntry {
    QWidgetAction* action;
    QWidget* card;
};

CardEntry addCardEntry(QMenu* menu, QWidget* card) {
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(card);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(container);
    menu->addAction(action);
    return {action, card};
}

// The cards take the menu's width, each as tall as its wrapped text needs there. A card sized
// before the menu's style reached it, or narrower than a line that can't wrap, would spill over
// the entries around it; so the menu and its cards are polished first, each card gets at least
// what it asks for, and the menu then lays the entries out anew around them.
void fitCards(QMenu* menu, const std::vector<CardEntry>& cards) {
    if (cards.empty()) {
        return;
    }
    menu->ensurePolished();
    for (const CardEntry& entry : cards) {
        entry.card->ensurePolished();
        orbisk::fitWidth(entry.card, std::max(entry.card->minimumSizeHint().width(), 300));
        entry.action->setVisible(false);
        entry.action->setVisible(true);
    }
    const ThemeManager& theme = ThemeManager::instance();
    const int inside = menu->sizeHint().width() - 2 * theme.number(QStringLiteral("space.xs")) -
                       2 * theme.number(QStringLiteral("metric.border")) - 12;
    for (const CardEntry& entry : cards) {
        orbisk::fitWidth(entry.card, std::max(inside, entry.card->minimumSizeHint().width()));
        entry.action->setVisible(false);
        entry.action->setVisible(true);
    }
}

}  // namespace

DestinationsMenu::DestinationsMenu(MainWindow& window, CoreClient& core)
    : QObject(&window), window_(window), core_(core) {}

bool DestinationsMenu::verticalActive() const {
    return !core_.readers().activeVerticalCanvas().isEmpty();
}

void DestinationsMenu::setOn(const QString& key, bool on) {
    destinations::setOn(key, on);
    emit destinationsChanged();
}

void DestinationsMenu::fill(QMenu* menu, const QString& accountName) {
    menu->setObjectName(QStringLiteral("DestinationsMenu"));
    menu->setProperty("keepsOpenOnToggle", true);
    menu->installEventFilter(this);
    const QStringList before = destinations::on();
    const bool vertical = verticalActive();

    // Orbisk.
    menu->addAction(menuSectionHeading(menu, tr("Orbisk")));
    const orbisk::ThemeHooks hooks{[](const QString& token) { return ThemeManager::instance().color(token); },
                                   [](const QString& token) { return ThemeManager::instance().number(token); }};
    auto* card = new orbisk::MenuCard(hooks);
    if (accountName.isEmpty()) {
        card->setDisconnected();
    } else {
        card->setConnected(accountName, quilletAvailability().available);
    }
    connect(card, &orbisk::Card::linkOpened, menu, &QMenu::close);
    std::vector<CardEntry> cards{addCardEntry(menu, card)};
    QSettings nudgeSettings;
    const bool others = !destinations::savedPlatforms().isEmpty() || !destinations::whipServers().isEmpty();
    if (orbisk::shouldNudge(nudgeSettings, !accountName.isEmpty(), others)) {
        auto* nudge = new orbisk::Nudge(hooks);
        cards.push_back(addCardEntry(menu, nudge));
        QWidgetAction* nudgeAction = cards.back().action;
        connect(nudge, &orbisk::Nudge::dismissed, menu, [menu, nudgeAction] {
            QSettings settings;
            orbisk::dismissNudge(settings);
            nudgeAction->setVisible(false);
            menu->adjustSize();
        });
        connect(nudge, &orbisk::Nudge::addRequested, this, [this, menu] {
            menu->close();
            emit connectRequested();
        });
    }
    if (accountName.isEmpty()) {
        QAction* connectAccount = menu->addAction(tr("Connect your Orbisk account…"));
        connectAccount->setObjectName(QStringLiteral("ConnectOrbisk"));
        connect(connectAccount, &QAction::triggered, this, [this, menu] {
            menu->close();
            emit connectRequested();
        });
    } else {
        QAction* service = menu->addAction(vertical ? tr("@%1  ·  Horizontal").arg(accountName)
                                                    : tr("@%1").arg(accountName));
        service->setCheckable(true);
        service->setChecked(before.contains(QStringLiteral("orbisk")));
        connect(service, &QAction::toggled, this,
                [this](bool on) { setOn(QStringLiteral("orbisk"), on); });
        const QuilletAvailability quillet = quilletAvailability();
        if (!quillet.available) {
            QAction* unavailable = menu->addAction(tr("Quillet isn't available here"));
            unavailable->setEnabled(false);
            unavailable->setToolTip(quillet.reason);
            menu->setToolTipsVisible(true);
        }
        QAction* setup = menu->addAction(tr("Set up audio for Orbisk…"));
        setup->setObjectName(QStringLiteral("OrbiskAudioSetup"));
        connect(setup, &QAction::triggered, this, [this, menu, accountName] {
            menu->close();
            showOrbiskSetup(window_, core_, accountName,
                            [this](const QString& text, int msec) { window_.showToast(text, msec); });
        });
        if (!storeError_.isEmpty()) {
            menu->addAction(tr("Kept for this session only: %1").arg(storeError_))->setEnabled(false);
        }
    }
    menu->addSeparator();

    // Platforms.
    menu->addAction(
        menuSectionHeading(menu, tr("Platforms"),
                           tr("Twitch, YouTube, Kick and the rest — each with its own settings")));
    const QJsonArray platforms = destinations::savedPlatforms();
    bool anyVertical = false;
    for (const QJsonValue& one : platforms) {
        anyVertical = anyVertical || destinations::platformCanvas(one.toObject()) == QLatin1String("vertical");
    }
    for (const QJsonValue& one : platforms) {
        const QJsonObject entry = one.toObject();
        const QString name = entry.value(QStringLiteral("name")).toString();
        const QString key = QStringLiteral("platform:") + entry.value(QStringLiteral("id")).toString();
        const QString label =
            vertical || anyVertical
                ? tr("%1  ·  %2").arg(name, destinations::platformCanvas(entry) == QLatin1String("vertical")
                                                ? tr("Vertical")
                                                : tr("Horizontal"))
                : name;
        QAction* toggle = menu->addAction(label);
        toggle->setCheckable(true);
        toggle->setChecked(before.contains(key));
        connect(toggle, &QAction::toggled, this, [this, key](bool on) { setOn(key, on); });
    }
    QAction* add = menu->addAction(tr("Add a platform…"));
    add->setObjectName(QStringLiteral("AddPlatform"));
    connect(add, &QAction::triggered, this, [this, menu] {
        menu->close();
        addPlatform();
    });
    if (vertical && !platforms.isEmpty()) {
        QMenu* sends = menu->addMenu(tr("What each platform sends"));
        for (const QJsonValue& one : platforms) {
            const QJsonObject entry = one.toObject();
            QMenu* canvases = sends->addMenu(doubled(entry.value(QStringLiteral("name")).toString()));
            for (const QString& canvas : {QStringLiteral("main"), QStringLiteral("vertical")}) {
                QAction* choice = canvases->addAction(canvas == QLatin1String("vertical")
                                                          ? tr("Vertical canvas")
                                                          : tr("Horizontal canvas"));
                choice->setCheckable(true);
                choice->setChecked(destinations::platformCanvas(entry) == canvas);
                connect(choice, &QAction::triggered, this,
                        [this, entry, canvas] { setPlatformCanvas(entry, canvas); });
            }
        }
    }
    if (!platforms.isEmpty()) {
        QMenu* edit = menu->addMenu(tr("Edit a platform"));
        QMenu* remove = menu->addMenu(tr("Remove a platform"));
        for (const QJsonValue& one : platforms) {
            const QJsonObject entry = one.toObject();
            const QString name = doubled(entry.value(QStringLiteral("name")).toString());
            connect(edit->addAction(tr("%1…").arg(name)), &QAction::triggered, this,
                    [this, entry, menu] {
                        menu->close();
                        editPlatform(entry);
                    });
            connect(remove->addAction(name), &QAction::triggered, this,
                    [this, entry] { removePlatform(entry); });
        }
    }
    menu->addSeparator();

    // WHIP servers.
    menu->addAction(menuSectionHeading(menu, tr("WHIP servers"),
                                       tr("Your own or another service's WHIP ingest")));
    const QJsonArray servers = destinations::whipServers();
    for (const QJsonValue& one : servers) {
        const QJsonObject entry = one.toObject();
        const QString url = entry.value(QStringLiteral("url")).toString();
        QAction* toggle = menu->addAction(entry.value(QStringLiteral("name")).toString());
        toggle->setToolTip(url);
        toggle->setCheckable(true);
        toggle->setChecked(before.contains(url));
        connect(toggle, &QAction::toggled, this, [this, url](bool on) { setOn(url, on); });
    }
    QAction* addServer = menu->addAction(tr("Add a WHIP server…"));
    const bool signedIn = !accountName.isEmpty();
    addServer->setObjectName(QStringLiteral("AddWhipServer"));
    connect(addServer, &QAction::triggered, this, [this, menu] {
        menu->close();
        addWhipServer();
    });
    if (!servers.isEmpty()) {
        QMenu* remove = menu->addMenu(tr("Remove a server"));
        for (int i = 0; i < servers.size(); ++i) {
            const QString name = doubled(servers[i].toObject().value(QStringLiteral("name")).toString());
            connect(remove->addAction(name), &QAction::triggered, this,
                    [this, i] { removeWhipServer(i); });
        }
    }
    if (signedIn) {
        menu->addSeparator();
        QAction* signOut = menu->addAction(tr("Sign out of Orbisk"));
        signOut->setObjectName(QStringLiteral("SignOut"));
        connect(signOut, &QAction::triggered, this, &DestinationsMenu::signOutRequested);
    }
    fitCards(menu, cards);
}

void DestinationsMenu::exec(QToolButton* button, const QString& accountName,
                            const std::function<void(const QStringList&)>& closed) {
    const QStringList before = destinations::on();
    QMenu menu(&window_);
    fill(&menu, accountName);
    open_ = true;
    menu.exec(button ? button->mapToGlobal(QPoint(0, button->height() + 4)) : QCursor::pos());
    open_ = false;
    if (closed) {
        closed(before);
    }
}

bool DestinationsMenu::eventFilter(QObject* watched, QEvent* event) {
    // A checkable entry toggles and the menu stays open, so several can be switched at once.
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QAction* action = menu->actionAt(mouse->position().toPoint());
        if (action && action->isCheckable() && action->isEnabled() && !action->menu()) {
            action->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void DestinationsMenu::addPlatform() {
    PlatformsDialog dialog(core_.readers().mainCanvas(), &window_, core_.readers().activeVerticalCanvas());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    platformAdded(dialog.savedRecord());
}

void DestinationsMenu::platformAdded(const QJsonObject& record) {
    const QString id = record.value(QStringLiteral("id")).toString();
    if (!id.isEmpty()) {
        setOn(QStringLiteral("platform:") + id, true);
    }
}

void DestinationsMenu::editPlatform(const QJsonObject& entry) {
    std::unique_ptr<PlatformsDialog> dialog(PlatformsDialog::openEditor(
        entry, core_.readers().mainCanvas(), &window_, core_.readers().activeVerticalCanvas()));
    if (dialog->exec() == QDialog::Accepted) {
        emit destinationsChanged();
    }
}

void DestinationsMenu::removePlatform(const QJsonObject& entry) {
    const QString id = entry.value(QStringLiteral("id")).toString();
    QJsonArray kept;
    for (const QJsonValue& one : destinations::savedPlatforms()) {
        if (one.toObject().value(QStringLiteral("id")).toString() != id) {
            kept.append(one);
        }
    }
    destinations::storeSavedPlatforms(kept);
    const QByteArray dest = id.toUtf8();
    takeCoreString(core_stream_key_set(dest.constData(), ""));
    const QString platform = entry.value(QStringLiteral("platform")).toString();
    for (const SignInData& data : kSignIns) {
        if (platform != QLatin1String(data.platform)) {
            continue;
        }
        for (const QString& slot : data.tokenSlots) {
            takeCoreString(core_credential_slot_set(dest.constData(), slot.toUtf8().constData(), ""));
        }
        if (data.forgetAnswers) {
            if (auto* forget = optionalCoreEntry<char*(const char*)>(data.forget)) {
                takeCoreString(forget(dest.constData()));
            }
        } else if (auto* forget = optionalCoreEntry<void(const char*)>(data.forget)) {
            forget(dest.constData());
        }
    }
    setOn(QStringLiteral("platform:") + id, false);
}

void DestinationsMenu::setPlatformCanvas(const QJsonObject& entry, const QString& canvas) {
    QJsonArray list = destinations::savedPlatforms();
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject one = list[i].toObject();
        if (one.value(QStringLiteral("id")) == entry.value(QStringLiteral("id"))) {
            one.insert(QStringLiteral("canvas"), canvas);
            list[i] = one;
        }
    }
    destinations::storeSavedPlatforms(list);
    setOn(QStringLiteral("platform:") + entry.value(QStringLiteral("id")).toString(), true);
}

void DestinationsMenu::addWhipServer() {
    bool ok = false;
    const QString address =
        QInputDialog::getText(&window_, tr("Add a WHIP server"), tr("The server's WHIP address:"),
                              QLineEdit::Normal, QStringLiteral("https://"), &ok)
            .trimmed();
    if (!ok) {
        return;
    }
    if (!address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://"))) {
        window_.showToast(tr("A WHIP address starts with https:// (or http:// on your own network)."),
                          6000);
        return;
    }
    const QString host = QUrl(address, QUrl::TolerantMode).host(QUrl::FullyDecoded);
    QString name = QInputDialog::getText(&window_, tr("Add a WHIP server"), tr("A name for it:"),
                                         QLineEdit::Normal, host, &ok)
                       .trimmed();
    if (!ok) {
        return;
    }
    if (name.isEmpty()) {
        name = host;
    }
    QJsonArray list = destinations::whipServers();
    list.append(QJsonObject{{"id", CoreClient::newId()}, {"name", name}, {"url", address}});
    destinations::storeWhipServers(list);
    setOn(address, true);
}

void DestinationsMenu::removeWhipServer(int index) {
    QJsonArray list = destinations::whipServers();
    if (index < 0 || index >= list.size()) {
        return;
    }
    const QString url = list[index].toObject().value(QStringLiteral("url")).toString();
    list.removeAt(index);
    destinations::storeWhipServers(list);
    setOn(url, false);
}

}  // namespace tandra

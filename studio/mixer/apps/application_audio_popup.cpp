#include "mixer/apps/application_audio_popup.h"
#include "mixer/apps/application_rows.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include "mixer/apps/application_identity.h"
#include "mixer/apps/icon_loader.h"

namespace tandra {
namespace {

constexpr int kPollMs = 3000;
constexpr int kIdentityRole = Qt::UserRole;
constexpr int kIconRole = Qt::UserRole + 1;
constexpr int kDetailRole = Qt::UserRole + 2;
constexpr int kPlayingRole = Qt::UserRole + 3;
constexpr int kKindRole = Qt::UserRole + 4;

QPointer<ApplicationAudioPopup>& openPopup() {
    static QPointer<ApplicationAudioPopup> popup;
    return popup;
}

bool containsApp(const QJsonArray& apps, const QJsonObject& identity) {
    for (const auto& app : apps) {
        if (sameApplication(app.toObject(), identity)) {
            return true;
        }
    }
    return false;
}

}  // namespace

ApplicationAudioPopup* ApplicationAudioPopup::current() { return openPopup(); }

ApplicationAudioPopup* ApplicationAudioPopup::open(const ApplicationSources& sources,
                                                   const QString& ownerKey,
                                                   const QJsonArray& extraIdentities,
                                                   Chosen onChosen, const QJsonObject& chosen,
                                                   QWidget* anchor, const QPoint& globalPoint,
                                                   const QIcon& fallbackIcon,
                                                   const QIcon& searchIcon) {
    ApplicationAudioPopup* popup = openPopup();
    if (popup != nullptr && popup->isVisible()) {
        popup->sources_ = sources;
        popup->extra_ = extraIdentities;
        popup->onChosen_ = std::move(onChosen);
        popup->ownerKey_ = ownerKey;
        disconnect(popup, &ApplicationAudioPopup::openSettings, nullptr, nullptr);
        popup->setCheckMode(false, {}, {}, false);
        popup->staysOpen_ = false;
        popup->chosen_ = chosen;
        popup->refresh();
        popup->raise();
        popup->activateWindow();
        popup->search_->setFocus(Qt::OtherFocusReason);
        return popup;
    }
    popup = new ApplicationAudioPopup(sources, extraIdentities, std::move(onChosen), fallbackIcon,
                                      anchor);
    popup->ownerKey_ = ownerKey;
    if (!searchIcon.isNull()) {
        popup->search_->addAction(searchIcon, QLineEdit::LeadingPosition);
    }
    popup->chosen_ = chosen;
    popup->refill();
    QScreen* screen = anchor != nullptr ? anchor->screen() : QGuiApplication::screenAt(globalPoint);
    QPoint at = globalPoint;
    if (screen != nullptr) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - 360)));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - 480)));
    }
    popup->move(at);
    popup->show();
    popup->poll_->start();
    return popup;
}

ApplicationAudioPopup::ApplicationAudioPopup(const ApplicationSources& sources,
                                             const QJsonArray& extraIdentities, Chosen onChosen,
                                             const QIcon& fallbackIcon, QWidget* anchor)
    : QWidget(anchor != nullptr ? anchor->window() : nullptr,
              Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                  Qt::WindowCloseButtonHint),
      sources_(sources),
      extra_(extraIdentities),
      onChosen_(std::move(onChosen)),
      fallback_(fallbackIcon) {
    setObjectName("AppAudioPopup");
    setWindowTitle(tr("Choose an application"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(360, 480);
    openPopup() = this;
    auto* box = new QVBoxLayout(this);
    search_ = new QLineEdit(this);
    search_->setObjectName("AppAudioSearch");
    search_->setPlaceholderText(tr("Search apps"));
    box->addWidget(search_);
    list_ = new QListWidget(this);
    list_->setObjectName("AppAudioList");
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    auto* settings = new QPushButton(tr("Open Settings"), this);
    settings->hide();
    connect(settings, &QPushButton::clicked, this, &ApplicationAudioPopup::openSettings);
    auto* browse = new QPushButton(tr("Browse…"), this);
    done_ = new QPushButton(tr("Done"), this);
    done_->setObjectName("Primary");
    for (QPushButton* button : {settings, browse, done_}) {
        button->setAutoDefault(false);
    }
    buttons->addWidget(settings);
    buttons->addStretch();
    buttons->addWidget(browse);
    buttons->addWidget(done_);
    box->addLayout(buttons);
    connect(search_, &QLineEdit::textChanged, this, &ApplicationAudioPopup::refill);
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        activate(item->data(kIdentityRole).toJsonObject());
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (checks_) {
            activate(item->data(kIdentityRole).toJsonObject());
        }
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, tr("Choose a program"));
        if (!file.isEmpty()) {
            activate(identityFromFile(file));
        }
    });
    connect(done_, &QPushButton::clicked, this, [this] {
        if (checks_) {
            finishChecks();
        }
        close();
    });
    connect(&ApplicationLists::instance(), &ApplicationLists::runningChanged, this,
            &ApplicationAudioPopup::refill);
    connect(&ApplicationLists::instance(), &ApplicationLists::installedChanged, this,
            &ApplicationAudioPopup::refill);
    connect(&IconLoader::instance(), &IconLoader::iconArrived, this, [this] { refill(); });
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this,
            [this] { ApplicationLists::instance().refreshRunning(sources_); });
    refresh();
}

void ApplicationAudioPopup::refresh() {
    ApplicationLists::instance().refreshRunning(sources_);
    ApplicationLists::instance().refreshInstalled(sources_, true);
}

void ApplicationAudioPopup::setCheckMode(bool checks, const QJsonArray& apps, Ticked onApps,
                                         bool exclude) {
    checks_ = checks;
    apps_ = apps;
    onApps_ = std::move(onApps);
    exclude_ = exclude;
    setWindowTitle(!checks ? tr("Choose an application")
                   : exclude ? tr("Apps to leave out")
                             : tr("Apps to capture"));
    refill();
}

QString ApplicationAudioPopup::detailOf(const QJsonObject& identity) const {
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->data(kIdentityRole).toJsonObject() == identity) {
            return list_->item(i)->data(kDetailRole).toString();
        }
    }
    return {};
}

QJsonArray ApplicationAudioPopup::shownIdentities() const {
    QJsonArray identities;
    for (int i = 0; i < list_->count(); ++i) {
        const QJsonObject identity = list_->item(i)->data(kIdentityRole).toJsonObject();
        if (!identity.isEmpty()) {
            identities.append(identity);
        }
    }
    return identities;
}

void ApplicationAudioPopup::activate(const QJsonObject& identity) {
    if (identity.isEmpty()) {
        return;
    }
    if (!checks_) {
        chosen_ = identity;
        Chosen chosen = onChosen_;
        const bool stays = staysOpen_;
        if (!stays) {
            close();
        }
        // The pick's handler may close this popup (its dialogs run the event loop).
        const QPointer<ApplicationAudioPopup> self(this);
        if (chosen) {
            chosen(identity);
        }
        if (stays && self) {
            refill();
        }
        return;
    }
    QJsonArray next;
    bool removed = false;
    for (const auto& app : apps_) {
        if (sameApplication(app.toObject(), identity)) {
            removed = true;
        } else {
            next.append(app);
        }
    }
    if (!removed) {
        next.append(identity);
    }
    apps_ = next;
    if (onApps_) {
        onApps_(apps_);
    }
    refill();
}

void ApplicationAudioPopup::finishChecks() {
    if (onApps_) {
        onApps_(apps_);
    }
}

void ApplicationAudioPopup::refill() {
    const ApplicationLists& lists = ApplicationLists::instance();
    const int scroll = list_->verticalScrollBar() ? list_->verticalScrollBar()->value() : 0;
    list_->clear();
    const QList<ApplicationRow> rows =
        buildApplicationRows(lists.running(), lists.installed(), extra_, search_->text(),
                             lists.hasInstalled());
    for (const ApplicationRow& row : rows) {
        if (row.kind != ApplicationRow::App) {
            auto* item = new QListWidgetItem(
                row.kind == ApplicationRow::Header ? row.name.toUpper() : row.name, list_);
            item->setFlags(Qt::NoItemFlags);
            item->setData(kKindRole, row.kind);
            item->setData(Qt::AccessibleTextRole, row.kind == ApplicationRow::Header
                                                      ? QObject::tr("%1, group").arg(row.name)
                                                      : row.name);
            continue;
        }
        const QJsonObject& identity = row.identity;
        auto* item = new QListWidgetItem(row.name, list_);
        item->setData(kKindRole, row.kind);
        item->setData(kIdentityRole, identity);
        item->setToolTip(row.tooltip);
        item->setData(kIconRole, row.iconSource);
        item->setData(kPlayingRole, row.producingAudio);
        const QPixmap pixmap = row.iconSource.isEmpty()
                                   ? QPixmap()
                                   : IconLoader::instance().pixmap(row.iconSource, 20, list_->viewport());
        item->setIcon(pixmap.isNull() ? fallback_ : QIcon(pixmap));
        QString detail = row.detail;
        bool checked = false;
        if (checks_) {
            checked = containsApp(apps_, identity);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            const QString group = exclude_ && !checked ? knownApplicationGroup(identity) : QString();
            if (!group.isEmpty()) {
                // Voice chat and browsers are often left out of an "every app but" rule.
                detail = QObject::tr("%1, often left out").arg(group);
                const QString sentence = QObject::tr(
                    "Often left out, so viewers don't hear it twice or hear what's private. "
                    "Up to you.");
                item->setToolTip(item->toolTip().isEmpty()
                                     ? sentence
                                     : item->toolTip() + QLatin1Char('\n') + sentence);
            }
        } else if (!chosen_.isEmpty() && sameApplication(chosen_, identity)) {
            checked = true;
            item->setSelected(true);
        }
        item->setData(kDetailRole, detail);
        QStringList words{row.name};
        if (checked) {
            words << QObject::tr("current");
        }
        if (row.producingAudio) {
            words << QObject::tr("playing");
        }
        item->setData(Qt::AccessibleTextRole, words.join(QStringLiteral(", ")));
        QString text = row.name;
        if (!detail.isEmpty()) {
            text += QStringLiteral("  ·  ") + detail;
        }
        if (row.producingAudio) {
            text += QStringLiteral("  ·  ") + tr("Playing");
        }
        item->setText(text);
    }
    if (list_->verticalScrollBar()) {
        list_->verticalScrollBar()->setValue(scroll);
    }
}

}  // namespace tandra

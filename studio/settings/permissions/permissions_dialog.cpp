#include "settings/permissions/permissions_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kNarrowest = 560;

QString kindIconName(permissions::Kind kind) {
    switch (kind) {
        case permissions::Camera:
            return QStringLiteral("camera");
        case permissions::Microphone:
            return QStringLiteral("mic");
        case permissions::Screen:
            return QStringLiteral("monitor");
        case permissions::Hotkeys:
            return QStringLiteral("keyboard");
        case permissions::VirtualCamera:
            return QStringLiteral("video");
    }
    return QStringLiteral("circle");
}

QLabel* namedLabel(const QString& text, const char* objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

}  // namespace

PermissionsDialog::PermissionsDialog(CoreClient& core, bool firstRun, QWidget* parent)
    : QDialog(parent), core_(core), platform_(permissions::currentPlatform()) {
    setWindowTitle(firstRun ? tr("Set up Tandra Studio") : tr("Permissions"));
    setMinimumWidth(kNarrowest);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(24, 22, 24, 18);
    main->setSpacing(14);
    main->addWidget(namedLabel(firstRun ? tr("A few things Tandra Studio may ask for") : tr("Permissions"),
                               "DialogTitle"));
    QLabel* intro = namedLabel(tr("Allow only what you'll use. Tandra Studio never asks on its own; "
                                  "you can come back here any time from Settings \u203A Permissions."),
                               "Muted");
    intro->setWordWrap(true);
    main->addWidget(intro);
    auto* rowsHolder = new QWidget;
    rows_ = new QVBoxLayout(rowsHolder);
    rows_->setContentsMargins(0, 4, 0, 4);
    rows_->setSpacing(10);
    main->addWidget(rowsHolder);
    notNeeded_ = namedLabel(QString(), "Caption");
    notNeeded_->setWordWrap(true);
    main->addWidget(notNeeded_);
    auto* buttons = new QDialogButtonBox;
    QPushButton* done = buttons->addButton(firstRun ? tr("Done for now") : tr("Done"),
                                           QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    main->addWidget(buttons);
    rebuild();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    permissions::reportToCore(core_.handle());
                    rebuild();
                }
            });
}

void PermissionsDialog::setPreview(permissions::Platform platform, const QList<Row>& rows) {
    preview_ = true;
    platform_ = platform;
    previewRows_ = rows;
    rebuild();
}

void PermissionsDialog::rebuild() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QList<Row> rows = previewRows_;
    if (!preview_) {
        rows.clear();
        for (permissions::Kind kind : permissions::kinds()) {
            rows.append({kind, permissions::status(kind)});
        }
    }
    for (const Row& row : rows) {
        if (row.second != permissions::NothingToDo) {
            addRow(static_cast<permissions::Kind>(row.first), static_cast<permissions::State>(row.second));
        }
    }
    // The kinds this system asks nothing for are named, so that their absence reads as what it
    // is rather than as something missing.
    QStringList notNeeded;
    if (!preview_) {
        for (int kind = permissions::Camera; kind <= permissions::VirtualCamera; ++kind) {
            const auto shown = std::find_if(rows.cbegin(), rows.cend(),
                                            [kind](const Row& row) { return row.first == kind; });
            const auto state = shown != rows.cend() ? static_cast<permissions::State>(shown->second)
                                                    : permissions::status(static_cast<permissions::Kind>(kind));
            if (state == permissions::NothingToDo) {
                notNeeded.append(permissions::kindTitle(static_cast<permissions::Kind>(kind)));
            }
        }
    }
    notNeeded_->setText(notNeeded.isEmpty() ? QString()
                                            : tr("Not needed on this system: %1.").arg(notNeeded.join(", ")));
    notNeeded_->setVisible(!notNeeded.isEmpty());
    ensurePolished();
    adjustSize();
    fitToContents(true);
}

void PermissionsDialog::addRow(permissions::Kind kind, permissions::State state) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("PermissionRow"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(ThemeManager::instance().icon(kindIconName(kind)).pixmap(20, 20));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(namedLabel(permissions::kindTitle(kind), "PermissionTitle"));
    const bool inSettings = state == permissions::TurnedOff || state == permissions::WaitingInSettings;
    QLabel* description = namedLabel(
        inSettings ? permissions::settingsHint(kind, platform_) : permissions::kindReason(kind), "Muted");
    description->setWordWrap(true);
    texts->addWidget(description);
    // Say why the camera is not ready, in the core's words.
    if (!preview_ && kind == permissions::VirtualCamera && state == permissions::NotYet) {
        const QString problem = permissions::vcamProblem();
        if (!problem.isEmpty()) {
            QLabel* why = namedLabel(problem, "PermissionProblem");
            why->setWordWrap(true);
            texts->addWidget(why);
        }
    }
    row->addLayout(texts, 1);

    auto* status = new QVBoxLayout;
    status->setSpacing(6);
    QLabel* word = namedLabel(permissions::stateText(state), state == permissions::Allowed     ? "StatusGood"
                                                             : state == permissions::TurnedOff ? "StatusBad"
                                                                                               : "Muted");
    word->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(word, 0, Qt::AlignRight);
    // A camera the system can't have (the core says no set-up mends it) is offered nothing: its
    // row says why.
    const bool nothingToOffer = !preview_ && kind == permissions::VirtualCamera &&
                                state == permissions::NotYet && !permissions::vcamSetupHelps();
    if (state != permissions::Allowed && !nothingToOffer) {
        const bool ask = state == permissions::NotYet;
        auto* button = new QPushButton(ask ? tr("Allow") : tr("Open Settings"));
        if (ask) {
            button->setObjectName(QStringLiteral("Primary"));
        }
        status->addWidget(button, 0, Qt::AlignRight);
        connect(button, &QPushButton::clicked, this, [this, kind, ask, button] {
            button->setEnabled(false);
            if (!ask) {
                permissions::openSettings(kind);
                button->setEnabled(true);
                return;
            }
            // The answer comes through the event loop, after this click: the rebuild then
            // replaces the button that is still disabled.
            permissions::request(kind, this, [this](permissions::State) {
                permissions::reportToCore(core_.handle());
                rebuild();
            });
        });
    }
    row->addLayout(status, 0);
    rows_->addWidget(frame);
}

void PermissionsDialog::fitToContents(bool shrink) {
    QLayout* main = layout();
    if (main == nullptr || fitting_) {
        return;
    }
    fitting_ = true;
    main->activate();
    const int width = std::max(kNarrowest, main->totalMinimumSize().width());
    if (minimumWidth() != width) {
        setMinimumWidth(width);
    }
    const int height = main->hasHeightForWidth() ? main->totalHeightForWidth(this->width())
                                                 : main->totalSizeHint().height();
    if (minimumHeight() != height) {
        setMinimumHeight(height);
    }
    if (this->height() < height || (shrink && this->height() > height)) {
        resize(this->width(), height);
    }
    fitting_ = false;
}

bool PermissionsDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    switch (event->type()) {
        case QEvent::LayoutRequest:
            fitToContents(false);
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ScreenChangeInternal:
            fitToContents(true);
            // The rows take the new type only as they are polished after the window: fit once
            // more when they have.
            QTimer::singleShot(0, this, [this] { fitToContents(true); });
            break;
        default:
            break;
    }
    return handled;
}

void PermissionsDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitToContents(false);
}

void PermissionsDialog::ensure(CoreClient& core, permissions::Kind kind, QWidget* parent,
                               std::function<void()> action) {
    const permissions::State state = permissions::status(kind);
    if (state < 2) {
        action();
        return;
    }
    QMessageBox box(parent);
    box.setWindowTitle(permissions::kindTitle(kind));
    if (state == permissions::NotYet) {
        box.setText(tr("Tandra Studio needs your OK for this."));
        QString why = permissions::kindReason(kind);
        if (permissions::currentPlatform() == 0) {
            why += QStringLiteral("\n\n") + tr("Your Mac will ask you next.");
        }
        box.setInformativeText(why);
        QPushButton* go = box.addButton(tr("Continue"), QMessageBox::AcceptRole);
        box.addButton(tr("Not now"), QMessageBox::RejectRole);
        box.setDefaultButton(go);
        box.exec();
        if (box.clickedButton() != go) {
            return;
        }
        // Without a parent the answer still needs a living context to arrive at.
        QObject* context = parent != nullptr ? static_cast<QObject*>(parent) : QCoreApplication::instance();
        permissions::request(kind, context, [&core, action = std::move(action)](permissions::State now) {
            permissions::reportToCore(core.handle());
            if (now < 2) {
                action();
            }
        });
        return;
    }
    box.setText(permissions::kindTitle(kind) + QStringLiteral(": ") + permissions::stateText(state));
    box.setInformativeText(permissions::settingsHint(kind));
    QPushButton* open = box.addButton(tr("Open Settings"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(open);
    box.exec();
    if (box.clickedButton() == open) {
        permissions::openSettings(kind);
    }
}

void PermissionsDialog::offerOnce(CoreClient& core, QWidget* parent) {
    const QString key = QStringLiteral("setup/permissionsShown");
    QSettings settings;
    if (settings.value(key, false).toBool()) {
        return;
    }
    const QList<permissions::Kind> all = permissions::kinds();
    const bool ask = std::any_of(all.cbegin(), all.cend(), [](permissions::Kind kind) {
        return permissions::status(kind) == permissions::NotYet;
    });
    settings.setValue(key, true);
    if (ask) {
        PermissionsDialog dialog(core, true, parent);
        dialog.exec();
    }
}

}  // namespace tandra

#include "diagnostics/updates/updates_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "diagnostics/updates/update_controller.h"
#include "diagnostics/updates/update_texts.h"

namespace tandra {
namespace {

constexpr int kChannelRole = Qt::UserRole + 1;

QLabel* settingsLabel(const char* objectName, bool wrap) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(wrap);
    return label;
}

}  // namespace

QList<ChannelOption> channelOptions(bool internalAllowed) {
    QList<ChannelOption> rows{
        {QStringLiteral("stable"), UpdatesSettingsDialog::tr("Stable"), true,
         UpdatesSettingsDialog::tr("Finished releases. What everyone gets.")},
        {QStringLiteral("beta"), UpdatesSettingsDialog::tr("Beta"), true,
         UpdatesSettingsDialog::tr(
             "Early releases for Tandra testers, by invitation through Tandra Connect.")},
    };
    if (internalAllowed) {
        rows.append({QStringLiteral("internal"), UpdatesSettingsDialog::tr("Internal (team builds)"),
                     true,
                     UpdatesSettingsDialog::tr(
                         "The Tandra team's own builds, for your team account only.")});
    }
    return rows;
}

QString channelNoteText(const QString& storedChannel, bool internalAllowed) {
    if (storedChannel == QLatin1String("internal") && !internalAllowed) {
        return UpdatesSettingsDialog::tr(
            "This Studio was set to Internal, which is for the Tandra team. The Tandra Connect "
            "account it's signed in with isn't on the team, so it follows Beta instead. Sign in "
            "with your team account (Developer…) to get team builds again.");
    }
    if (storedChannel == QLatin1String("internal")) {
        return UpdatesSettingsDialog::tr(
            "You're on the Tandra team: team builds come to you through your Tandra Connect "
            "account. Please don't share them.");
    }
    return UpdatesSettingsDialog::tr(
        "You're a Tandra tester: Beta releases come to you first and may have rough edges. Thank "
        "you!");
}

UpdatesSettingsDialog::UpdatesSettingsDialog(UpdateController* controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
    setWindowTitle(tr("Updates"));
    setMinimumWidth(520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(14);
    QLabel* title = settingsLabel("DialogTitle", false);
    title->setText(tr("Updates"));
    layout->addWidget(title);

    auto* statusRow = new QFrame;
    statusRow->setObjectName(QStringLiteral("PermissionRow"));
    auto* row = new QHBoxLayout(statusRow);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new QLabel;
    const qreal ratio = devicePixelRatioF();
    QPixmap picture = QPixmap(QStringLiteral(":/branding/app-icon-256.png"))
                          .scaled(qRound(40 * ratio), qRound(40 * ratio), Qt::KeepAspectRatio,
                                  Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    icon->setPixmap(picture);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    versionLabel_ = settingsLabel("PermissionTitle", false);
    versionLabel_->setProperty("updateVersion", true);
    statusLabel_ = settingsLabel("Muted", true);
    statusLabel_->setProperty("updateStatus", true);
    column->addWidget(versionLabel_);
    column->addWidget(statusLabel_);
    row->addLayout(column, 1);
    checkNowButton_ = new QPushButton(tr("Check now"));
    connect(checkNowButton_, &QPushButton::clicked, this, [this] { controller_->check(true); });
    row->addWidget(checkNowButton_, 0, Qt::AlignVCenter);
    layout->addWidget(statusRow);

    QLabel* section = settingsLabel("SectionLabel", false);
    section->setText(tr("CHANNEL"));
    layout->addWidget(section);
    channelBox_ = new QComboBox;
    channelBox_->setModel(new QStandardItemModel(channelBox_));
    connect(channelBox_, &QComboBox::activated, this, [this](int index) {
        auto* model = static_cast<QStandardItemModel*>(channelBox_->model());
        if (QStandardItem* item = model->item(index); item != nullptr && item->isEnabled()) {
            controller_->setChannel(item->data(kChannelRole).toString());
        }
        refreshChannels();
    });
    layout->addWidget(channelBox_);
    noteLabel_ = settingsLabel("Caption", true);
    noteLabel_->setProperty("channelNote", true);
    layout->addWidget(noteLabel_);
    refreshChannels();
    connect(controller_, &UpdateController::entitlementChanged, this,
            &UpdatesSettingsDialog::refreshChannels);
    connect(controller_, &UpdateController::channelChanged, this,
            &UpdatesSettingsDialog::refreshChannels);
    controller_->refreshEntitlement();

    automaticBox_ = new QCheckBox(tr("Check for updates automatically"));
    automaticBox_->setChecked(controller_->automatic());
    connect(automaticBox_, &QCheckBox::toggled, this,
            [this](bool on) { controller_->setAutomatic(on); });
    layout->addWidget(automaticBox_);
    QLabel* caption = settingsLabel("Caption", true);
    caption->setText(tr("When Studio starts and every 6 hours. Studio asks before anything is "
                        "downloaded, and never downloads or installs an update while you're live, "
                        "recording or keeping a replay buffer."));
    layout->addWidget(caption);
    lastCheckedLabel_ = settingsLabel("Muted", false);
    layout->addWidget(lastCheckedLabel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* done = new QPushButton(tr("Done"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(done);
    layout->addLayout(buttons);

    connect(controller_, &UpdateController::statusChanged, this, &UpdatesSettingsDialog::showStatus);
    showStatus(QJsonObject(controller_->status()));
}

void UpdatesSettingsDialog::refreshChannels() {
    auto* model = static_cast<QStandardItemModel*>(channelBox_->model());
    model->clear();
    for (const ChannelOption& option : channelOptions(controller_->internalAllowed())) {
        auto* item = new QStandardItem(option.label);
        item->setData(option.id, kChannelRole);
        item->setEnabled(option.enabled);
        if (!option.tooltip.isEmpty()) {
            item->setToolTip(option.tooltip);
        }
        model->appendRow(item);
    }
    const QString followed = controller_->channel();
    int current = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row)->data(kChannelRole).toString() == followed) {
            current = row;
            break;
        }
    }
    channelBox_->setCurrentIndex(current);
    noteLabel_->setText(channelNoteText(controller_->storedChannel(), controller_->internalAllowed()));
}

void UpdatesSettingsDialog::showStatus(const QJsonObject& status) {
    const QString state = status.value(QLatin1String("state")).toString();
    const QString version = status.value(QLatin1String("version")).toString();
    const QString current = status.contains(QLatin1String("current_version"))
                                ? status.value(QLatin1String("current_version")).toString()
                                : QCoreApplication::applicationVersion();
    versionLabel_->setText(tr("Tandra Studio %1").arg(current));
    const qint64 ownCheck = status.value(QLatin1String("last_checked_ms")).toInteger();
    const qint64 lastCheck = ownCheck >= 1
                                 ? ownCheck
                                 : QSettings().value(QStringLiteral("updates/last_checked_ms"), 0)
                                       .toLongLong();
    const bool noChannel =
        status.value(QLatin1String("error_kind")).toString() == QLatin1String("no_channel");
    QString line;
    if (state == QLatin1String("checking")) {
        line = tr("Checking for updates…");
    } else if (state == QLatin1String("available") &&
               status.value(QLatin1String("install_pending")).toBool()) {
        line = tr("%1 will download when Studio is free.").arg(version);
    } else if (state == QLatin1String("available")) {
        line = tr("Version %1 is available.").arg(version);
    } else if (state == QLatin1String("downloading")) {
        line = tr("Downloading %1… %2%")
                   .arg(version)
                   .arg(qRound(status.value(QLatin1String("progress")).toDouble() * 100));
    } else if (state == QLatin1String("ready")) {
        line = tr("%1 is downloaded and verified: restart to update.").arg(version);
    } else if (state == QLatin1String("error") && noChannel) {
        line = tr("Up to date: no %1 release yet.").arg(channelLabel(controller_->channel()));
    } else if (state == QLatin1String("error")) {
        line = status.value(QLatin1String("error")).toString();
    } else if (!status.value(QLatin1String("latest")).toString().isEmpty()) {
        line = tr("Up to date.");
    } else if (state == QLatin1String("idle") && ownCheck > 0) {
        line = tr("Up to date: no %1 build is offered right now.")
                   .arg(channelLabel(controller_->channel()));
    } else if (lastCheck < 1) {
        line = tr("Not checked yet.");
    } else {
        line = tr("Not checked since Studio opened.");
    }
    statusLabel_->setText(line);
    statusLabel_->setObjectName(state == QLatin1String("error") && !noChannel
                                    ? QStringLiteral("ErrorText")
                                    : QStringLiteral("Muted"));
    statusLabel_->style()->unpolish(statusLabel_);
    statusLabel_->style()->polish(statusLabel_);
    checkNowButton_->setEnabled(state != QLatin1String("checking") &&
                                state != QLatin1String("downloading"));
    lastCheckedLabel_->setText(tr("Last checked %1.").arg(formatWhen(lastCheck)));
    scheduleFit();
}

void UpdatesSettingsDialog::scheduleFit() {
    if (fitPending_) {
        return;
    }
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] { fit(); });
}

void UpdatesSettingsDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    scheduleFit();
}

void UpdatesSettingsDialog::fit() {
    fitPending_ = false;
    QLayout* box = layout();
    if (box == nullptr) {
        return;
    }
    box->activate();
    const int needed = box->hasHeightForWidth() ? box->totalHeightForWidth(width())
                                                : box->totalSizeHint().height();
    setMinimumHeight(std::max(needed, box->totalMinimumSize().height()));
    if (height() < needed) {
        resize(width(), needed);
    }
}

}  // namespace tandra

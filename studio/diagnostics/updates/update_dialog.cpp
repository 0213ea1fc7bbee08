#include "diagnostics/updates/update_dialog.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "diagnostics/updates/flatpak_update.h"
#include "diagnostics/updates/release_notes_view.h"
#include "diagnostics/updates/update_controller.h"
#include "diagnostics/updates/update_texts.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const QString kMiddle = QStringLiteral("  \u00b7  ");

QLabel* named(const char* objectName, bool wrap) {
    auto* label = new QLabel;
    if (objectName != nullptr) {
        label->setObjectName(QString::fromLatin1(objectName));
    }
    label->setWordWrap(wrap);
    return label;
}

QLabel* themedIcon(const QString& name, bool accent, int size) {
    auto* label = new QLabel;
    label->setPixmap(ThemeManager::instance().icon(name, accent).pixmap(size, size));
    label->setAlignment(Qt::AlignTop);
    return label;
}

}  // namespace

QString releaseHeading(const QString& version, const QString& date) {
    if (date.isEmpty()) {
        return UpdateDialog::tr("Tandra Studio %1").arg(version);
    }
    return UpdateDialog::tr("Tandra Studio %1  ·  %2").arg(version, formatReleaseDate(date));
}

UpdateDialog::UpdateDialog(UpdateController* controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
    setWindowTitle(tr("Software update"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    icon_ = new QLabel;
    icon_->setFixedSize(64, 64);
    icon_->setAlignment(Qt::AlignCenter);
    header->addWidget(icon_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    title_ = named("DialogTitle", true);
    channelChip_ = named("UpdateChannel", false);
    titleRow->addWidget(title_, 1);
    titleRow->addWidget(channelChip_, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    subtitle_ = named("Muted", true);
    column->addWidget(subtitle_);
    column->addStretch();
    header->addLayout(column, 1);
    layout->addLayout(header);

    banner_ = new QFrame;
    banner_->setObjectName(QStringLiteral("UpdateBanner"));
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(12, 9, 12, 9);
    bannerRow->setSpacing(10);
    bannerRow->addWidget(themedIcon(QStringLiteral("radio"), true, 18), 0, Qt::AlignTop);
    bannerText_ = named(nullptr, true);
    bannerRow->addWidget(bannerText_, 1);
    layout->addWidget(banner_);

    notesFrame_ = new QFrame;
    notesFrame_->setObjectName(QStringLiteral("UpdateNotes"));
    auto* notes = new QVBoxLayout(notesFrame_);
    notes->setContentsMargins(16, 12, 16, 12);
    notes->setSpacing(6);
    notesLabel_ = named("SectionLabel", false);
    notesLabel_->setText(tr("WHAT'S NEW"));
    notes->addWidget(notesLabel_);
    notesView_ = new QTextBrowser;
    notesView_->setObjectName(QStringLiteral("ReleaseNotes"));
    notesView_->setOpenExternalLinks(true);
    notesView_->setFrameShape(QFrame::NoFrame);
    notesView_->setMinimumHeight(170);
    notesView_->setMaximumHeight(300);
    notesView_->document()->setDocumentMargin(0);
    notesView_->document()->setIndentWidth(16);
    notesView_->document()->setDefaultStyleSheet(QStringLiteral(
        "h1, h2, h3 { font-size: 13px; font-weight: 600; margin-top: 10px; margin-bottom: 4px; }"
        "p { margin-top: 0; margin-bottom: 6px; }"
        "ul, ol { margin-top: 0; margin-bottom: 6px; -qt-list-indent: 1; }"
        "li { margin-bottom: 4px; }"));
    notes->addWidget(notesView_);
    layout->addWidget(notesFrame_);

    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("UpdateProgress"));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    layout->addWidget(progress_);
    progressCaption_ = named("Muted", false);
    layout->addWidget(progressCaption_);
    detail_ = named("Muted", true);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(detail_);

    auto* signatureRow = new QHBoxLayout;
    signatureRow->setSpacing(8);
    signatureRow->addWidget(themedIcon(QStringLiteral("shield-check"), false, 14), 0, Qt::AlignTop);
    signature_ = named("Caption", true);
    signature_->setText(tr("Signed by Brackwater Media. Studio checks the signature and the "
                           "download's checksum before anything is installed."));
    signatureRow->addWidget(signature_, 1);
    layout->addLayout(signatureRow);

    buttonRow_ = new QHBoxLayout;
    buttonRow_->setSpacing(8);
    layout->addLayout(buttonRow_);

    connect(controller_, &UpdateController::statusChanged, this, &UpdateDialog::showStatus);
}

void UpdateDialog::setBusyOverride(const QString& busy) {
    busyOverride_ = busy;
    showStatus(controller_->status());
}

void UpdateDialog::setButtons(const QList<QPushButton*>& buttons, QAbstractButton* leading) {
    while (QLayoutItem* item = buttonRow_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (leading != nullptr) {
        buttonRow_->addWidget(leading);
    }
    buttonRow_->addStretch();
    for (QPushButton* each : buttons) {
        buttonRow_->addWidget(each);
    }
    if (!buttons.isEmpty()) {
        buttons.last()->setDefault(true);
    }
}

QPushButton* UpdateDialog::button(const QString& text, bool primary) {
    auto* made = new QPushButton(text);
    if (primary) {
        made->setObjectName(QStringLiteral("Primary"));
    }
    return made;
}

QPushButton* UpdateDialog::closingButton(const QString& text, bool primary) {
    QPushButton* made = button(text, primary);
    connect(made, &QPushButton::clicked, this, &QDialog::close);
    return made;
}

void UpdateDialog::showDetail(const QString& text, bool error) {
    detail_->setObjectName(error ? QStringLiteral("ErrorText") : QStringLiteral("Muted"));
    detail_->style()->unpolish(detail_);
    detail_->style()->polish(detail_);
    detail_->setText(text);
    detail_->show();
}

void UpdateDialog::showStudioIcon() {
    const qreal ratio = devicePixelRatioF();
    QPixmap picture = QPixmap(QStringLiteral(":/branding/app-icon-256.png"))
                          .scaled(qRound(64 * ratio), qRound(64 * ratio), Qt::KeepAspectRatio,
                                  Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    icon_->setPixmap(picture);
}

void UpdateDialog::showStateIcon(const QString& name, bool accent) {
    icon_->setPixmap(ThemeManager::instance().icon(name, accent).pixmap(40, 40));
}

void UpdateDialog::showStatus(const QJsonObject& status) {
    const QString state = status.value(QLatin1String("state")).toString();
    const QString version = status.value(QLatin1String("version")).toString();
    const QString current = status.value(QLatin1String("current_version")).toString();
    const QString channel = status.value(QLatin1String("channel")).toString();
    const QString busy =
        busyOverride_.isEmpty() ? status.value(QLatin1String("busy")).toString() : busyOverride_;
    const bool pending = status.value(QLatin1String("install_pending")).toBool();
    const bool itself = status.value(QLatin1String("updates_itself")).toBool();

    channelChip_->setText(channelLabel(channel).toUpper());
    channelChip_->setVisible(!channel.isEmpty() && channel != QLatin1String("stable"));
    banner_->hide();
    notesFrame_->hide();
    progress_->hide();
    progressCaption_->hide();
    detail_->hide();
    detail_->setObjectName(QStringLiteral("Muted"));
    detail_->style()->unpolish(detail_);
    detail_->style()->polish(detail_);
    detail_->setTextFormat(Qt::PlainText);
    const QString onChannel = tr("Tandra Studio %1 · %2 channel").arg(current, channelLabel(channel));

    if (state == QLatin1String("checking")) {
        showStudioIcon();
        title_->setText(tr("Checking for updates…"));
        subtitle_->setText(onChannel);
        progress_->setRange(0, 0);
        progress_->show();
        setButtons({closingButton(tr("Cancel"))});
    } else if (state == QLatin1String("error") &&
               status.value(QLatin1String("error_kind")).toString() == QLatin1String("no_channel")) {
        showStateIcon(QStringLiteral("circle-check"), true);
        title_->setText(tr("You're up to date"));
        subtitle_->setText(tr("No %1 release has been published yet, so there's nothing newer than "
                              "Tandra Studio %2.")
                               .arg(channelLabel(channel), current));
        setButtons({closingButton(tr("Close"), true)});
    } else if (state == QLatin1String("error")) {
        showStateIcon(QStringLiteral("circle-alert"), false);
        title_->setText(tr("Couldn't check for updates"));
        subtitle_->setText(onChannel);
        showDetail(status.value(QLatin1String("error")).toString(), true);
        QPushButton* again = button(tr("Try again"), true);
        connect(again, &QPushButton::clicked, this, [this] { controller_->check(true); });
        setButtons({closingButton(tr("Close")), again});
    } else if (state == QLatin1String("idle")) {
        showStateIcon(QStringLiteral("circle-check"), true);
        title_->setText(tr("You're up to date"));
        const QString latest = status.value(QLatin1String("latest")).toString();
        if (latest.isEmpty()) {
            subtitle_->setText(tr("Tandra Studio %1").arg(current));
        } else if (latest == current) {
            subtitle_->setText(tr("Tandra Studio %1 is the newest version on the %2 channel.")
                                   .arg(current, channelLabel(channel)));
        } else {
            subtitle_->setText(tr("You have Tandra Studio %1. The %2 channel's newest is %3, and "
                                  "there's nothing newer for this computer.")
                                   .arg(current, channelLabel(channel), latest));
        }
        const qint64 checked = status.value(QLatin1String("last_checked_ms")).toInteger();
        if (checked > 0) {
            showDetail(tr("Checked %1.").arg(formatWhen(checked)), false);
        }
        setButtons({closingButton(tr("Done"), true)});
    } else if (state == QLatin1String("ready")) {
        showStateIcon(QStringLiteral("circle-check"), true);
        title_->setText(tr("Tandra Studio %1 is ready").arg(version));
        const QString package = status.value(QLatin1String("package")).toString();
        QString install;
        if (package == QLatin1String("dmg")) {
            subtitle_->setText(tr("Downloaded and verified. Studio quits and opens the new "
                                  "version's disk image: drag Tandra Studio onto Applications, "
                                  "then open it. Your scenes and settings stay as they are."));
            install = tr("Quit and install");
        } else if (package == QLatin1String("tarball")) {
            subtitle_->setText(tr("Downloaded and verified. Studio shows you the download: unpack "
                                  "it over your Tandra Studio folder and start Studio again. Your "
                                  "scenes and settings stay as they are."));
            install = tr("Show the download");
        } else {
            subtitle_->setText(tr("Downloaded and verified. Restart Studio to finish updating; "
                                  "your scenes and settings stay as they are."));
            install = tr("Restart to update");
        }
        if (!busy.isEmpty()) {
            bannerText_->setText(busy == QLatin1String("live")
                                     ? tr("You're live. Restart once your stream ends.")
                                 : busy == QLatin1String("recording")
                                     ? tr("You're recording. Restart once the recording stops.")
                                     : tr("The replay buffer is running. Restart once it stops."));
            banner_->show();
        }
        QPushButton* apply = button(install, true);
        apply->setEnabled(busy.isEmpty());
        connect(apply, &QPushButton::clicked, this, [this] {
            QString why;
            if (!controller_->apply(&why, this)) {
                showDetail(why, false);
            }
        });
        setButtons({closingButton(tr("Later")), apply});
    } else if (state == QLatin1String("available") || state == QLatin1String("downloading")) {
        showStudioIcon();
        title_->setText(status.value(QLatin1String("replaces_withdrawn")).toBool()
                            ? tr("Tandra Studio %1 replaces this version").arg(version)
                            : tr("Tandra Studio %1 is available").arg(version));
        QStringList parts{tr("You have %1").arg(current)};
        const QString date = status.value(QLatin1String("date")).toString();
        if (!date.isEmpty()) {
            parts << tr("Released %1").arg(formatReleaseDate(date));
        }
        const double size = status.value(QLatin1String("size")).toDouble();
        if (size > 0) {
            parts << formatSize(size);
        }
        subtitle_->setText(parts.join(kMiddle));
        showNotes(status);
        notesFrame_->show();
        if (!busy.isEmpty()) {
            if (!pending) {
                bannerText_->setText(UpdateController::busyMessage(busy));
            } else if (busy == QLatin1String("live")) {
                bannerText_->setText(
                    tr("Update now is waiting. The update will start when your stream ends."));
            } else if (busy == QLatin1String("recording")) {
                bannerText_->setText(
                    tr("Update now is waiting. The update will start when the recording stops."));
            } else {
                bannerText_->setText(tr(
                    "Update now is waiting. The update will start when the replay buffer stops."));
            }
            banner_->show();
        }
        if (state == QLatin1String("downloading")) {
            progress_->setRange(0, 1000);
            progress_->setValue(qRound(status.value(QLatin1String("progress")).toDouble() * 1000));
            progressCaption_->setText(
                tr("Downloading…  %1 of %2")
                    .arg(formatSize(status.value(QLatin1String("downloaded_bytes")).toDouble()),
                         formatSize(size)));
            progress_->show();
            progressCaption_->show();
            QPushButton* cancel = button(tr("Cancel download"));
            connect(cancel, &QPushButton::clicked, this, [this] { controller_->cancel(); });
            QPushButton* hide = closingButton(tr("Hide"));
            hide->setToolTip(tr("Keeps downloading; Studio says when it's ready."));
            setButtons({cancel, hide});
        } else if (itself && controller_->flatpak() != nullptr) {
            showFlatpak(status, version, busy);
        } else if (pending) {
            QPushButton* dontWait = button(tr("Don't wait"));
            dontWait->setToolTip(tr("Forget Update now; the update stays on offer."));
            connect(dontWait, &QPushButton::clicked, this, [this] { controller_->cancel(); });
            setButtons({dontWait, closingButton(tr("OK"), true)});
        } else {
            auto* skip = new QPushButton(tr("Skip this version"));
            skip->setObjectName(QStringLiteral("LinkButton"));
            connect(skip, &QPushButton::clicked, this, [this, version] {
                controller_->skip(version);
                close();
            });
            QPushButton* later = button(tr("Remind me later"));
            connect(later, &QPushButton::clicked, this, [this] {
                controller_->remindLater();
                close();
            });
            QPushButton* install =
                button(busy.isEmpty() ? tr("Update now") : tr("Update when free"), true);
            if (!busy.isEmpty()) {
                install->setToolTip(UpdateController::busyMessage(busy));
            }
            connect(install, &QPushButton::clicked, this, [this] { controller_->installNow(); });
            setButtons({later, install}, skip);
        }
        const QJsonValue error = status.value(QLatin1String("error"));
        if (state == QLatin1String("available") && error.isString() && !error.toString().isEmpty()) {
            showDetail(error.toString(), true);
        }
    }
    if (layout() != nullptr) {
        layout()->activate();
    }
    adjustSize();
}

void UpdateDialog::showFlatpak(const QJsonObject& status, const QString& version,
                               const QString& busy) {
    Q_UNUSED(status);
    FlatpakUpdate* flatpak = controller_->flatpak();
    const auto restartButton = [this, &busy] {
        QPushButton* restart = button(tr("Restart to update"), true);
        connect(restart, &QPushButton::clicked, this, [this] {
            QString why;
            if (!controller_->apply(&why, this) && !why.isEmpty()) {
                showDetail(why, false);
            }
        });
        if (!busy.isEmpty()) {
            restart->setEnabled(false);
            restart->setToolTip(UpdateController::busyMessage(busy));
        }
        return restart;
    };
    switch (flatpak->state()) {
        case FlatpakUpdate::Running: {
            if (flatpak->progress() < 0) {
                progress_->setRange(0, 0);
            } else {
                progress_->setRange(0, 100);
                progress_->setValue(flatpak->progress());
            }
            progressCaption_->setText(flatpak->message());
            progress_->show();
            progressCaption_->show();
            QPushButton* hide = closingButton(tr("Hide"));
            hide->setToolTip(tr("Keeps updating; Studio says when it's done."));
            setButtons({hide});
            return;
        }
        case FlatpakUpdate::Finished:
            showStateIcon(QStringLiteral("circle-check"), true);
            if (flatpak->installed()) {
                title_->setText(tr("Tandra Studio %1 is installed").arg(version));
                subtitle_->setText(
                    tr("Restart Studio to use it; your scenes and settings stay as they are."));
                setButtons({closingButton(tr("Later")), restartButton()});
            } else {
                title_->setText(tr("Tandra Studio is up to date"));
                subtitle_->setText(flatpak->message());
                setButtons({closingButton(tr("OK"), true)});
            }
            return;
        case FlatpakUpdate::Idle:
        case FlatpakUpdate::Failed: {
            const bool failed = flatpak->state() == FlatpakUpdate::Failed;
            if (failed) {
                showDetail(flatpak->message(), true);
            }
            auto* skip = new QPushButton(tr("Skip this version"));
            skip->setObjectName(QStringLiteral("LinkButton"));
            connect(skip, &QPushButton::clicked, this, [this, version] {
                controller_->skip(version);
                close();
            });
            QPushButton* later = button(tr("Remind me later"));
            connect(later, &QPushButton::clicked, this, [this] {
                controller_->remindLater();
                close();
            });
            QPushButton* install = button(failed ? tr("Try again") : tr("Update now"), true);
            connect(install, &QPushButton::clicked, this, [this] { controller_->installNow(); });
            if (!busy.isEmpty()) {
                install->setEnabled(false);
                install->setToolTip(UpdateController::busyMessage(busy));
            }
            setButtons({later, install}, skip);
            return;
        }
    }
}

void UpdateDialog::showNotes(const QJsonObject& status) {
    const QString notes = status.value(QLatin1String("notes")).toString().trimmed();
    const QJsonArray earlier = status.value(QLatin1String("earlier")).toArray();
    const qint64 more = status.value(QLatin1String("earlier_more")).toInteger();
    const QString key = notes + QChar(0) +
                        QString::fromUtf8(QJsonDocument(earlier).toJson(QJsonDocument::Compact)) +
                        QChar(0) + QString::number(more);
    if (key == notesKey_) {
        return;
    }
    notesKey_ = key;
    const QString current = status.value(QLatin1String("current_version")).toString();
    if (earlier.isEmpty()) {
        notesLabel_->setText(tr("WHAT'S NEW"));
        notesView_->setMinimumHeight(170);
        notesView_->setMaximumHeight(300);
        showReleaseNotes(notesView_, notes.isEmpty() ? tr("No notes for this release.") : notes);
        return;
    }
    const QString version = status.value(QLatin1String("version")).toString();
    QList<ReleaseNotesEntry> entries{
        {version, releaseHeading(version, status.value(QLatin1String("date")).toString()), notes}};
    for (const QJsonValue& each : earlier) {
        const QJsonObject release = each.toObject();
        const QString v = release.value(QLatin1String("version")).toString();
        entries.append({v, releaseHeading(v, release.value(QLatin1String("date")).toString()),
                        release.value(QLatin1String("notes")).toString()});
    }
    const QString footer = more == 1  ? tr("And 1 earlier update.")
                           : more > 1 ? tr("And %1 earlier updates.").arg(more)
                                      : QString();
    notesLabel_->setText(tr("WHAT'S NEW SINCE %1").arg(current));
    notesView_->setMaximumHeight(420);
    notesView_->setMinimumHeight(300);
    showReleaseHistory(notesView_, entries, footer);
}

}  // namespace tandra

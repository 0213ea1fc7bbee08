#include "mixer/apps/application_audio_picker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "mixer/apps/application_audio_popup.h"
#include "mixer/apps/application_identity.h"
#include "mixer/capture_status.h"

namespace tandra {
namespace {

QString doubledAmpersands(QString text) { return text.replace(QLatin1Char('&'), "&&"); }

}  // namespace

QJsonObject applicationAudioValue(const QJsonObject& identity) {
    return {{"application", QJsonObject{{"t", "opaque"}, {"v", identity}}}};
}

ApplicationAudioPicker::ApplicationAudioPicker(ApplicationSources sources,
                                               const QIcon& refreshIcon, const QIcon& appIcon,
                                               const QIcon& searchIcon, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)), appIcon_(appIcon), searchIcon_(searchIcon) {
    form_ = new QFormLayout(this);
    form_->setContentsMargins(0, 0, 0, 0);
    form_->setHorizontalSpacing(12);
    form_->setVerticalSpacing(8);
    chooser_ = new QPushButton(tr("Looking…"), this);
    chooser_->setObjectName("ApplicationChooser");
    chooser_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lookAgain_ = new QToolButton(this);
    lookAgain_->setIcon(refreshIcon);
    lookAgain_->setIconSize(QSize(14, 14));
    lookAgain_->setAutoRaise(true);
    lookAgain_->setToolTip(tr("Look for applications again"));
    lookAgain_->setAccessibleName(tr("Look for applications again"));
    modeCombo_ = new QComboBox(this);
    modeCombo_->setObjectName("ApplicationMode");
    modeCombo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    const struct {
        QString text;
        const char* mode;
        QString tip;
    } modes[] = {
        {tr("One app"), "one", tr("This source captures one app's sound")},
        {tr("These apps"), "only",
         tr("This source captures every app you check, mixed together. Checked apps that start "
            "later join by themselves.")},
        {tr("Every app except these"), "except",
         tr("This source captures all your PC's sound but the apps you check, mixed together: "
            "games, chat, music, whatever plays. Never Studio itself, and never an app another "
            "source already captures, so nothing is heard twice.")},
    };
    for (const auto& entry : modes) {
        modeCombo_->addItem(entry.text, QString::fromLatin1(entry.mode));
        modeCombo_->setItemData(modeCombo_->count() - 1, entry.tip, Qt::ToolTipRole);
    }
    modeCombo_->setAccessibleName(tr("Capture"));
    form_->addRow(tr("Capture"), modeCombo_);
    modeCombo_->removeItem(modeCombo_->findData(QStringLiteral("only")));
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(chooser_, 1);
    row->addWidget(lookAgain_, 0);
    form_->addRow(tr("Application"), row);
    connect(modeCombo_, &QComboBox::activated, this, &ApplicationAudioPicker::chooseMode);
    status_ = new QLabel(this);
    status_->setObjectName("Muted");
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    form_->addRow(tr("Status"), status_);
    settings_ = new QPushButton(tr("Open Settings"), this);
    settings_->hide();
    form_->addRow(QString(), settings_);
    connect(settings_, &QPushButton::clicked, this, &ApplicationAudioPicker::openSettings);
    connect(lookAgain_, &QToolButton::clicked, this, &ApplicationAudioPicker::lookAgain);
    connect(chooser_, &QPushButton::clicked, this, &ApplicationAudioPicker::openPicker);
    connect(&ApplicationLists::instance(), &ApplicationLists::runningArrived, this,
            &ApplicationAudioPicker::takeRunningList);
    if (ApplicationLists::instance().hasRunning()) {
        takeRunningList();
    }
    QTimer::singleShot(0, this, &ApplicationAudioPicker::lookAgain);
}

void ApplicationAudioPicker::setIdentity(const QJsonObject& identity) {
    if (identity == identity_) {
        return;
    }
    identity_ = identity;
    updateChooser();
}

void ApplicationAudioPicker::setSource(const QString& sourceId,
                                       std::function<void(const QJsonObject&)> onSelected) {
    sourceId_ = sourceId;
    onSelected_ = std::move(onSelected);
}

void ApplicationAudioPicker::setRule(const QString& mode, const QJsonArray& apps) {
    const QString normal =
        mode == QLatin1String("only") || mode == QLatin1String("except") ? mode : "one";
    if (normal == mode_ && apps == apps_) {
        return;
    }
    mode_ = normal;
    apps_ = apps;
    const bool wasBlocked = modeCombo_->blockSignals(true);
    modeCombo_->setCurrentIndex(std::max(0, modeCombo_->findData(mode_)));
    modeCombo_->blockSignals(wasBlocked);
    updateChooser();
}

void ApplicationAudioPicker::setOnRuleChanged(
    std::function<void(const QString&, const QJsonArray&)> onRuleChanged) {
    onRuleChanged_ = std::move(onRuleChanged);
}

void ApplicationAudioPicker::hideModeRow() { form_->setRowVisible(modeCombo_, false); }

void ApplicationAudioPicker::hideStatusRow() { form_->setRowVisible(status_, false); }

void ApplicationAudioPicker::setStatus(const QJsonObject& status) {
    statusObject_ = status;
    updateStatus();
}

void ApplicationAudioPicker::lookAgain() {
    lookAgain_->setEnabled(false);
    lookingAgain_ = true;
    ApplicationLists::instance().refreshRunning(sources_);
}

void ApplicationAudioPicker::takeRunningList() {
    const QJsonObject running = ApplicationLists::instance().running();
    runningEntries_ = QJsonArray();
    for (const char* member : {"applications", "background"}) {
        for (const auto& entry : running.value(QLatin1String(member)).toArray()) {
            runningEntries_.append(entry);
        }
    }
    haveRunningList_ = true;
    runningError_ = running.value("error").toString();
    updateChooser();
    updateStatus();
    if (lookingAgain_) {
        lookingAgain_ = false;
        lookAgain_->setEnabled(true);
    }
}

void ApplicationAudioPicker::updateChooser() {
    if (mode_ == QLatin1String("one")) {
        if (identity_.isEmpty()) {
            chooser_->setText(tr("Choose an application"));
            chooser_->setToolTip(QString());
            return;
        }
        const QString executable = identity_.value("executable").toString();
        chooser_->setToolTip(executable.isEmpty() ? identity_.value("bundle_id").toString()
                                                  : executable);
        const QString stored = identity_.value("name").toString();
        if (!haveRunningList_) {
            chooser_->setText(doubledAmpersands(stored));
            return;
        }
        for (const auto& value : runningEntries_) {
            const QJsonObject running = value.toObject().value("identity").toObject();
            if (sameApplication(running, identity_)) {
                chooser_->setText(doubledAmpersands(running.value("name").toString()));
                return;
            }
        }
        chooser_->setText(tr("waiting for %1").arg(doubledAmpersands(stored)));
        return;
    }
    QStringList names;
    for (const auto& app : apps_) {
        names << app.toObject().value("name").toString();
    }
    const QString summary = doubledAmpersands(
        names.size() > 2 ? tr("%1 and %2 more").arg(names.first()).arg(names.size() - 1)
                         : names.join(QStringLiteral(", ")));
    if (mode_ == QLatin1String("except")) {
        chooser_->setText(apps_.isEmpty() ? tr("Every app") : tr("Every app except %1").arg(summary));
    } else {
        chooser_->setText(apps_.isEmpty() ? tr("Choose apps") : summary);
    }
    chooser_->setToolTip(names.join(QLatin1Char('\n')));
}

void ApplicationAudioPicker::updateStatus() {
    status_->setText(statusObject_.isEmpty() ? runningError_
                                             : applicationAudioStatusText(statusObject_));
}

void ApplicationAudioPicker::chooseMode(int index) {
    const QString newMode = modeCombo_->itemData(index).toString();
    if (newMode == mode_) {
        return;
    }
    mode_ = newMode;
    updateChooser();
    ApplicationAudioPopup* popup = ApplicationAudioPopup::current();
    if (popup != nullptr && popup->isVisible() && popup->ownerKey() == sourceId_) {
        if (newMode == QLatin1String("one")) {
            popup->setCheckMode(false, {}, {}, false);
        } else {
            openPicker();
        }
    }
    emit ruleChanged(mode_, apps_);
    if (onRuleChanged_) {
        onRuleChanged_(mode_, apps_);
    }
}

void ApplicationAudioPicker::openPicker() {
    const QJsonArray current = identity_.isEmpty() ? QJsonArray() : QJsonArray{identity_};
    QPointer<ApplicationAudioPicker> self(this);
    auto onPick = [self, onSelected = onSelected_](const QJsonObject& identity) {
        if (self) {
            self->setIdentity(identity);
            emit self->selected(identity);
        }
        if (onSelected) {
            onSelected(identity);
        }
    };
    const QPoint anchor = chooser_->mapToGlobal(QPoint(0, chooser_->height() + 4));
    ApplicationAudioPopup* popup =
        ApplicationAudioPopup::open(sources_, sourceId_, current, onPick, identity_, this, anchor,
                                    appIcon_, searchIcon_);
    if (mode_ != QLatin1String("one")) {
        const QString mode = mode_;
        auto onApps = [self, onRule = onRuleChanged_, mode](const QJsonArray& apps) {
            if (self) {
                self->apps_ = apps;
                self->updateChooser();
                emit self->ruleChanged(mode, apps);
            }
            if (onRule) {
                onRule(mode, apps);
            }
        };
        popup->setCheckMode(true, apps_, onApps, mode == QLatin1String("except"));
    }
    connect(popup, &ApplicationAudioPopup::openSettings, this,
            &ApplicationAudioPicker::openSettings);
    emit windowOpened(popup);
}

}  // namespace tandra

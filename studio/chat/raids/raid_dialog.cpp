#include "chat/raids/raid_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "chat/raids/raid_avatars.h"
#include "chat/raids/raid_call.h"
#include "chat/raids/raid_dialog_parts.h"
#include "chat/raids/raid_message_view.h"
#include "chat/raids/raid_texts.h"
#include "core/core_jobs.h"
#include "theme/platform_marks.h"
#include "theme/theme_manager.h"

namespace tandra::chat {
namespace {

const QString kAskOnEndKey = QStringLiteral("raid/askOnEnd");
const QString kPlatformKey = QStringLiteral("raid/platform");

QWidget* makeTargetRow(const ChatCoreEntries& core, const QJsonObject& target, QLabel** avatar,
                       const QStringList& platforms, double ratio) {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("RaidTargetRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 6, 12, 6);
    layout->setSpacing(12);
    auto* picture = new QLabel();
    picture->setFixedSize(40, 40);
    picture->setPixmap(targetAvatar(core, target, 40, ratio));
    layout->addWidget(picture);
    *avatar = picture;
    auto* middle = new QVBoxLayout();
    middle->setSpacing(1);
    QString name = target.value(QStringLiteral("display_name")).toString();
    if (name.isEmpty()) {
        name = target.value(QStringLiteral("login")).toString();
    }
    auto* nameLabel = new QLabel(name);
    QFont bold = nameLabel->font();
    bold.setWeight(QFont::DemiBold);
    nameLabel->setFont(bold);
    const QString title = target.value(QStringLiteral("title")).toString();
    QString second = target.value(QStringLiteral("category")).toString();
    if (second.isEmpty()) {
        second = title;
    }
    for (const QJsonValue& linked : target.value(QStringLiteral("linked")).toArray()) {
        const QString platform = linked[QStringLiteral("platform")].toString();
        if (platforms.contains(platform)) {
            second += QStringLiteral("  ·  ") +
                      QCoreApplication::translate("QObject", "also on %1").arg(platformDisplayName(platform));
            break;
        }
    }
    auto* detail = new QLabel(second);
    detail->setObjectName(QStringLiteral("Muted"));
    detail->setToolTip(title);
    middle->addWidget(nameLabel);
    middle->addWidget(detail);
    layout->addLayout(middle, 1);
    auto* viewers = new QLabel(viewersText(target.value(QStringLiteral("viewers")).toInteger()));
    viewers->setObjectName(QStringLiteral("Muted"));
    layout->addWidget(viewers);
    return row;
}

}  // namespace

QLabel* makeTitleLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("DialogTitle"));
    label->setWordWrap(true);
    return label;
}

QLabel* makeMutedLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("Muted"));
    label->setWordWrap(true);
    return label;
}

RaidDialog::RaidDialog(Mode mode, const QStringList& platforms, QWidget* parent, const QString& endingLabel,
                       const ChatCoreEntries& core)
    : QDialog(parent), core_(core), mode_(mode), platforms_(platforms),
      endingLabel_(mode == Mode::EndStream ? endingLabel : QString()) {
    setObjectName(QStringLiteral("RaidDialog"));
    setWindowTitle(mode == Mode::Live ? tr("Raid") : tr("End stream"));
    setMinimumWidth(520);
    resize(560, 840);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(0);
    pages_ = new QStackedWidget();
    layout->addWidget(pages_, 1);
    buildChoosingPage();
    buildCountdownPage();
    buildResultPage();
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(250);
    connect(statusTimer_, &QTimer::timeout, this, &RaidDialog::pollStatus);
    avatarTimer_ = new QTimer(this);
    avatarTimer_->setInterval(150);
    connect(avatarTimer_, &QTimer::timeout, this, &RaidDialog::refreshAvatars);
    avatarTimer_->start();
    ThemeManager::onRestyle(this, [this] {
        styleClock(clockLabel_);
        restyleAvatars();
    }, [this] { restyleAvatars(); });
    if (platforms_.contains(QStringLiteral("orbisk"))) {
        callLater(QStringLiteral("options"), {{"platform", "orbisk"}}, [this](const QJsonObject& answer) {
            if (answer.contains(QStringLiteral("error"))) {
                return;
            }
            orbiskOptions_ = answer;
            if (!messageEdited_) {
                const QSignalBlocker blocker(messageEdit_);
                messageEdit_->setText(defaultMessage());
            }
            previewTimer_->start();
            messageEdit_->setMaxLength(std::max(1, answer.value(QStringLiteral("message_max")).toInt(500)));
            refreshOptions();
        });
    }
    const QJsonObject status = call(QStringLiteral("status"));
    if (status.value(QStringLiteral("active")).toBool() &&
        status.value(QStringLiteral("phase")).toString() == QLatin1String("counting_down")) {
        currentPlatform_ = status.value(QStringLiteral("platform")).toString();
        showStatus(status);
        statusTimer_->start();
        return;
    }
    const QString saved = QSettings().value(kPlatformKey).toString();
    selectPlatform(platforms_.contains(saved) ? saved : platforms_.value(0));
}

RaidDialog::~RaidDialog() = default;

QJsonObject RaidDialog::call(const QString& op, const QJsonObject& request) const {
    return raidCall(core_, op, request);
}

void RaidDialog::callLater(const QString& op, const QJsonObject& request, std::function<void(const QJsonObject&)> done) {
    const ChatCoreEntries core = core_;
    offThread(this, nullptr, [core, op, request] { return raidCall(core, op, request); }, std::move(done));
}

void RaidDialog::buildChoosingPage() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const bool live = mode_ == Mode::Live;
    layout->addWidget(makeTitleLabel(live ? tr("Raid someone") : tr("Raid someone before you go?")));
    layout->addWidget(makeMutedLabel(
        live ? tr("Send your viewers to someone who's live. Your stream keeps going.")
        : endingLabel_.isEmpty()
            ? tr("Send your viewers to someone who's live. You stay live through the countdown, and the stream ends "
                 "once the raid has gone out.")
            : tr("Send your viewers to someone who's live. You stay live through the countdown, then %1 ends once "
                 "the raid has gone out. Everything else keeps going.")
                  .arg(endingLabel_)));
    if (platforms_.size() > 1) {
        auto* segment = new QFrame();
        segment->setObjectName(QStringLiteral("Segmented"));
        auto* buttons = new QHBoxLayout(segment);
        buttons->setContentsMargins(2, 2, 2, 2);
        buttons->setSpacing(2);
        platformGroup_ = new QButtonGroup(this);
        platformGroup_->setExclusive(true);
        for (const QString& key : platforms_) {
            auto* button = new QToolButton();
            button->setObjectName(QStringLiteral("RaidPlatform"));
            button->setCheckable(true);
            button->setText(platformDisplayName(key));
            button->setIcon(QIcon(platformMarkPath(key)));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setProperty("platform", key);
            platformGroup_->addButton(button);
            buttons->addWidget(button);
            connect(button, &QToolButton::clicked, this, [this, key] { selectPlatform(key); });
        }
        auto* row = new QHBoxLayout();
        row->addWidget(segment);
        row->addStretch(1);
        layout->addLayout(row);
    }
    searchEdit_ = new QLineEdit();
    searchEdit_->setObjectName(QStringLiteral("RaidSearch"));
    searchEdit_->setClearButtonEnabled(true);
    searchEdit_->addAction(ThemeManager::instance().icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    layout->addWidget(searchEdit_);
    searchTimer_ = new QTimer(this);
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(250);
    connect(searchEdit_, &QLineEdit::textChanged, searchTimer_, qOverload<>(&QTimer::start));
    connect(searchTimer_, &QTimer::timeout, this, &RaidDialog::loadTargets);
    listCaption_ = new QLabel();
    listCaption_->setObjectName(QStringLiteral("SectionLabel"));
    layout->addWidget(listCaption_);
    targetList_ = new QListWidget();
    targetList_->setObjectName(QStringLiteral("RaidTargets"));
    targetList_->setSelectionMode(QAbstractItemView::SingleSelection);
    targetList_->setUniformItemSizes(true);
    targetList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    targetList_->setMinimumHeight(120);
    connect(targetList_, &QListWidget::itemSelectionChanged, this, &RaidDialog::refreshStart);
    connect(targetList_, &QListWidget::itemDoubleClicked, this, [this] {
        if (startButton_->isEnabled()) {
            startRaid();
        }
    });
    layout->addWidget(targetList_, 1);
    emptyState_ = new QLabel();
    emptyState_->setObjectName(QStringLiteral("EmptyState"));
    emptyState_->setAlignment(Qt::AlignCenter);
    emptyState_->setWordWrap(true);
    emptyState_->hide();
    layout->addWidget(emptyState_, 1);
    alsoLiveSection_ = new QWidget();
    alsoLiveSection_->setObjectName(QStringLiteral("RaidAlsoLive"));
    auto* alsoLayout = new QVBoxLayout(alsoLiveSection_);
    alsoLayout->setContentsMargins(0, 0, 0, 0);
    alsoLayout->setSpacing(6);
    alsoLiveSection_->hide();
    layout->addWidget(alsoLiveSection_);
    layout->addWidget(buildMessageSection());
    auto* countdown = new QFormLayout();
    countdown->setContentsMargins(0, 4, 0, 0);
    countdown->setHorizontalSpacing(14);
    countdown->setVerticalSpacing(8);
    auto* countdownField = new QHBoxLayout();
    countdownField->setSpacing(10);
    countdownSpin_ = new QSpinBox();
    countdownSpin_->setObjectName(QStringLiteral("RaidCountdown"));
    countdownSpin_->setSuffix(tr(" s"));
    countdownSpin_->setRange(20, 120);
    countdownSpin_->setValue(90);
    connect(countdownSpin_, &QSpinBox::valueChanged, this, [this](int value) {
        if (countdownSpin_->isEnabled()) {
            countdownSeconds_ = value;
        }
    });
    optionsArea_ = countdownSpin_;
    countdownHint_ = makeMutedLabel(QString());
    countdownHint_->setObjectName(QStringLiteral("RaidCountdownHint"));
    countdownField->addWidget(countdownSpin_);
    countdownField->addWidget(countdownHint_, 1);
    countdown->addRow(tr("Countdown"), countdownField);
    layout->addLayout(countdown);
    countdownNote_ = makeMutedLabel(QString());
    countdownNote_->hide();
    layout->addWidget(countdownNote_);
    errorLabel_ = new QLabel();
    errorLabel_->setObjectName(QStringLiteral("ErrorText"));
    errorLabel_->setWordWrap(true);
    errorLabel_->hide();
    layout->addWidget(errorLabel_);
    if (!live) {
        dontAskCheck_ = new QCheckBox(tr("Don't ask me to raid when I end the stream"));
        dontAskCheck_->setObjectName(QStringLiteral("RaidDontAsk"));
        dontAskCheck_->setToolTip(tr("End stream skips this step from now on. Turn it back on in Settings › Ask to raid "
                                     "when ending a stream."));
        layout->addWidget(dontAskCheck_);
    }
    layout->addSpacing(4);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    if (!live) {
        auto* skip = new QPushButton(tr("End without raiding"));
        skip->setObjectName(QStringLiteral("RaidSkip"));
        connect(skip, &QPushButton::clicked, this, [this] { finish(1); });
        buttons->addWidget(skip);
    }
    buttons->addStretch(1);
    auto* leave = new QPushButton(live ? tr("Cancel") : tr("Keep streaming"));
    leave->setObjectName(QStringLiteral("RaidCancelDialog"));
    connect(leave, &QPushButton::clicked, this, [this] { finish(0); });
    buttons->addWidget(leave);
    startButton_ = new QPushButton(tr("Start raid"));
    startButton_->setObjectName(QStringLiteral("RaidStart"));
    startButton_->setProperty("variant", QStringLiteral("primary"));
    startButton_->setEnabled(false);
    connect(startButton_, &QPushButton::clicked, this, &RaidDialog::startRaid);
    buttons->addWidget(startButton_);
    layout->addLayout(buttons);
    pages_->addWidget(page);
}

void RaidDialog::selectPlatform(const QString& key) {
    if (key.isEmpty()) {
        return;
    }
    currentPlatform_ = key;
    if (platformGroup_) {
        for (QAbstractButton* button : platformGroup_->buttons()) {
            button->setChecked(button->property("platform").toString() == key);
        }
    }
    searchEdit_->setPlaceholderText(tr("Search who's live on %1").arg(platformDisplayName(key)));
    errorLabel_->hide();
    clearAlsoLive();
    alsoLiveSection_->setProperty("for", QString());
    loadOptions();
    loadTargets();
}

void RaidDialog::loadTargets() {
    const QString platform = currentPlatform_;
    const QString query = searchEdit_->text().trimmed();
    const int generation = ++targetsGeneration_;
    listCaption_->setText(!query.isEmpty() ? tr("RESULTS")
                          : platform == QLatin1String("twitch") ? tr("LIVE IN YOUR CATEGORY")
                                                                : tr("LIVE NOW"));
    if (targetList_->count() == 0) {
        emptyState_->setText(tr("Looking for who's live…"));
        emptyState_->show();
        targetList_->hide();
    }
    callLater(QStringLiteral("targets"), {{"platform", platform}, {"query", query}},
              [this, generation](const QJsonObject& answer) { showTargets(answer, generation); });
}

void RaidDialog::showTargets(const QJsonObject& answer, int generation) {
    if (generation != targetsGeneration_) {
        return;
    }
    QListWidgetItem* current = targetList_->currentItem();
    const QString remembered = current ? current->data(Qt::UserRole).toJsonObject().value(QStringLiteral("login")).toString()
                                       : QString();
    {
        const QSignalBlocker blocker(targetList_);
        targetList_->clear();
        if (answer.contains(QStringLiteral("error"))) {
            emptyState_->setText(answer.value(QStringLiteral("error")).toString());
            emptyState_->show();
            targetList_->hide();
        } else {
            const QJsonArray targets = answer.value(QStringLiteral("targets")).toArray();
            for (const QJsonValue& value : targets) {
                const QJsonObject target = value.toObject();
                auto* item = new QListWidgetItem(targetList_);
                item->setData(Qt::UserRole, target);
                QLabel* avatar = nullptr;
                item->setSizeHint(QSize(0, 56));
                targetList_->setItemWidget(item, makeTargetRow(core_, target, &avatar, platforms_, devicePixelRatioF()));
                item->setData(Qt::UserRole + 1, QVariant::fromValue(static_cast<QObject*>(avatar)));
                if (!remembered.isEmpty() && remembered == target.value(QStringLiteral("login")).toString()) {
                    targetList_->setCurrentItem(item);
                }
            }
            const QString query = searchEdit_->text().trimmed();
            emptyState_->setText(!query.isEmpty() ? tr("Nobody live matches “%1”.").arg(query)
                                 : currentPlatform_ == QLatin1String("twitch")
                                     ? tr("Nobody else in your category is live on Twitch right now. Search by name to "
                                          "find someone.")
                                     : tr("Nobody else is live on %1 right now.").arg(platformDisplayName(currentPlatform_)));
            emptyState_->setVisible(targets.isEmpty());
            targetList_->setVisible(!targets.isEmpty());
        }
    }
    avatarRevision_ = -1;
    refreshStart();
    if (targetList_->currentItem() == nullptr) {
        clearAlsoLive();
        refreshOptions();
    }
}

void RaidDialog::refreshStart() {
    QListWidgetItem* item = targetList_->currentItem();
    startButton_->setEnabled(!starting_ && targetList_->isVisibleTo(this) && item != nullptr);
    if (starting_) {
        startButton_->setText(tr("Starting…"));
    } else if (item != nullptr) {
        const int count = 1 + checkedAlsoLiveCount();
        startButton_->setText(count < 2 ? tr("Raid %1").arg(item->data(Qt::UserRole).toJsonObject().value(QStringLiteral("display_name")).toString())
                                        : tr("Raid on %1 platforms").arg(count));
    } else {
        startButton_->setText(tr("Start raid"));
    }
    const QString login = item ? item->data(Qt::UserRole).toJsonObject().value(QStringLiteral("login")).toString() : QString();
    if (alsoLiveSection_->property("for").toString() != login) {
        alsoLiveSection_->setProperty("for", login);
        loadAlsoLive();
    }
}

void RaidDialog::finish(int outcome) {
    outcome_ = outcome;
    if (outcome == 1 && dontAskCheck_ && dontAskCheck_->isChecked() && askOnEnd()) {
        setAskOnEnd(false);
        stoppedAsking_ = true;
    }
    statusTimer_->stop();
    if (outcome == 1) {
        QDialog::accept();
    } else {
        QDialog::done(0);
    }
}

bool RaidDialog::selectTargetRow(int row, const QString& message) {
    if (row < 0 || row >= targetList_->count()) {
        return false;
    }
    targetList_->setCurrentRow(row);
    if (!message.isNull()) {
        messageEdited_ = true;
        messageEdit_->setText(message);
    }
    return true;
}

bool RaidDialog::askOnEnd() {
    return QSettings().value(kAskOnEndKey, true).toBool();
}

void RaidDialog::setAskOnEnd(bool on) {
    QSettings().setValue(kAskOnEndKey, on);
}

QStringList RaidDialog::raidPlatformsToAsk(const QStringList& platforms) {
    return askOnEnd() ? platforms : QStringList();
}

QStringList RaidDialog::raidPlatformsUnlessRaided(const QStringList& platforms, QString* raided, int timeoutMs,
                                                  const ChatCoreEntries& core) {
    const QStringList list = raidPlatformsToAsk(platforms);
    if (list.isEmpty()) {
        return {};
    }
    const QString name = alreadyRaided(core, list, timeoutMs);
    if (name.isEmpty()) {
        return list;
    }
    if (raided) {
        *raided = name;
    }
    return {};
}

}  // namespace tandra::chat

// The set-up dialog's window, its navigation and its requests to the core.

#include "mixer/setup/orbisk_setup_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>

#include <algorithm>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "mixer/setup/cutter_plus.h"
#include "mixer/setup/setup_flags.h"
#include "mixer/viewer_audio.h"

namespace tandra {

OrbiskSetupDialog::OrbiskSetupDialog(CoreClient& core, const QString& account,
                                     const QString& protocol, QWidget* parent)
    : QDialog(parent), core_(core), account_(account), protocol_(protocol) {
    setObjectName(QStringLiteral("OrbiskSetup"));
    setWindowTitle(tr("Set up audio for Orbisk"));
    setModal(true);
    setMinimumSize(560, 500);
    resize(680, 600);
    cutterPlusKnown_ = cutterPlus();
    loadEntries();

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(24, 18, 24, 18);
    main->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    stepLabel_ = new QLabel(this);
    stepLabel_->setObjectName(QStringLiteral("Caption"));
    header->addWidget(stepLabel_);
    header->addStretch(1);
    for (int i = 0; i < kPages; ++i) {
        auto* dot = new QLabel(this);
        dot->setObjectName(QStringLiteral("SetupDot"));
        dot->setFixedSize(8, 8);
        header->addWidget(dot);
        dots_.append(dot);
    }
    main->addLayout(header);
    pages_ = new QStackedWidget(this);
    buildPages();
    main->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    skipButton_ = new QPushButton(tr("Skip for now"), this);
    skipButton_->setToolTip(
        tr("Nothing changes. Open this again any time from Settings › Set up audio for Orbisk…"));
    skipButton_->setAutoDefault(false);
    backButton_ = new QPushButton(tr("Back"), this);
    backButton_->setAutoDefault(false);
    nextButton_ = new QPushButton(tr("Next"), this);
    nextButton_->setProperty("variant", "primary");
    nextButton_->setDefault(true);
    buttons->addWidget(skipButton_);
    buttons->addStretch(1);
    buttons->addWidget(backButton_);
    buttons->addWidget(nextButton_);
    main->addLayout(buttons);

    connect(skipButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(backButton_, &QPushButton::clicked, this, [this] { goTo(page_ - 1); });
    connect(nextButton_, &QPushButton::clicked, this, [this] {
        if (page_ == kPages - 1) {
            finish();
        } else {
            goTo(page_ + 1);
        }
    });
    connect(this, &QDialog::rejected, this, [this] {
        QSettings settings;
        markSetupSeen(settings, account_);
    });
    askCutterPlus();
    goTo(0);
}

void OrbiskSetupDialog::buildPages() {
    const struct {
        QString title;
        QString body;
    } texts[kPages] = {
        {tr("Set up your audio for Orbisk"),
         tr("Orbisk streams use Quillet, which sends each of your sources separately. Viewers "
            "can mix them for themselves, and Cutter+ can edit each one after the stream.")},
        {tr("What can your viewers control?"),
         tr("With its own slider, viewers can turn a source up or down for themselves. With no "
            "slider, it stays in your stream mix as you set it. Not sent keeps it on this "
            "computer.")},
        {tr("What stays out of your VODs?"),
         tr("Live only plays a source for viewers now and leaves it out of the VOD. Use it for "
            "music you don't have the rights to keep, which can get a VOD muted or taken down.")},
        {tr("Stems for Cutter+"),
         tr("A stem is one source recorded on its own track, so in Cutter+ you can turn it down "
            "or cut it later without touching the rest.")},
        {tr("Here's your setup"),
         tr("Press Done to save it. You can change any of this later in the mixer or in What "
            "viewers can mix.")},
    };
    for (int i = 0; i < kPages; ++i) {
        auto* page = new QWidget(pages_);
        auto* box = new QVBoxLayout(page);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(10);
        auto* title = new QLabel(texts[i].title, page);
        title->setObjectName(QStringLiteral("DialogTitle"));
        box->addWidget(title);
        auto* body = new QLabel(texts[i].body, page);
        body->setObjectName(QStringLiteral("Muted"));
        body->setWordWrap(true);
        box->addWidget(body);
        auto* scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget(scroll);
        auto* contentBox = new QVBoxLayout(content);
        contentBox->setContentsMargins(0, 4, 4, 4);
        contentBox->setSpacing(8);
        scroll->setWidget(content);
        box->addWidget(scroll, 1);
        pageLayouts_.append(contentBox);
        if (i == 1 || i == 3) {
            auto* caption = new QLabel(page);
            caption->setObjectName(QStringLiteral("Caption"));
            caption->setWordWrap(true);
            box->addWidget(caption);
            (i == 1 ? sliderCaption_ : cutterCaption_) = caption;
        }
        pages_->addWidget(page);
    }
}

void OrbiskSetupDialog::loadEntries() {
    entries_ = audioSetupEntries(core_);
    for (const QJsonValue& value : entries_) {
        const QJsonObject entry = value.toObject();
        choices_.insert(entry.value(QStringLiteral("source")).toString(),
                        SetupChoice::fromPick(entry.value(QStringLiteral("suggested")).toObject()));
    }
}

void OrbiskSetupDialog::goTo(int page) {
    page_ = std::clamp(page, 0, kPages - 1);
    rebuildPage(page_);
    pages_->setCurrentIndex(page_);
    updateSteps();
    nextButton_->setFocus(Qt::OtherFocusReason);
}

void OrbiskSetupDialog::updateSteps() {
    stepLabel_->setText(tr("Step %1 of %2").arg(page_ + 1).arg(kPages));
    for (int i = 0; i < dots_.size(); ++i) {
        QLabel* dot = dots_.at(i);
        dot->setProperty("current", i == page_);
        dot->setProperty("done", i < page_);
        dot->style()->unpolish(dot);
        dot->style()->polish(dot);
    }
    backButton_->setVisible(page_ > 0);
    nextButton_->setText(page_ == 0            ? tr("Get started")
                         : page_ == kPages - 1 ? tr("Done")
                                               : tr("Next"));
}

QJsonArray OrbiskSetupDialog::pendingCommands() {
    return viewerAudioCommands(core_, setupChoicesArray(entries_, choices_));
}

void OrbiskSetupDialog::finish() {
    const QJsonArray commands = pendingCommands();
    bool changed = false;
    if (!commands.isEmpty()) {
        changed = core_.transact(tr("Set up audio for Orbisk"), commands);
    }
    QSettings settings;
    markSetupSeen(settings, account_);
    emit applied(changed);
    accept();
}

void OrbiskSetupDialog::askCutterPlus() {
    offThread(
        this, nullptr, [] { return cutterPlusStatus(); },
        [this](const QJsonObject& status) {
            if (status.contains(QStringLiteral("error"))) {
                return;
            }
            setCutterPlus(status.value(QStringLiteral("cutter_plus")).toBool(false));
            if (cutterPlus() == cutterPlusKnown_) {
                return;
            }
            cutterPlusKnown_ = cutterPlus();
            if (page_ == 3 || page_ == 4) {
                rebuildPage(page_);
            }
        });
}

}  // namespace tandra

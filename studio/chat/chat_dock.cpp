#include "chat/chat_dock.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "chat/bottom_follow.h"
#include "chat/chat_delegate.h"
#include "chat/chat_filter.h"
#include "chat/chat_model.h"
#include "chat/rows/emote_pictures.h"
#include "chat/sounds/chat_sound_player.h"
#include "core/core_jobs.h"
#include "chat/sounds/chat_sounds_dialog.h"
#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

namespace {

QToolButton* flatButton(const QString& icon, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(ThemeManager::instance().icon(icon));
    button->setToolTip(tip);
    return button;
}

void setUpList(QListView* list, ChatFilter* filter, ChatDelegate* delegate) {
    list->setModel(filter);
    list->setItemDelegate(delegate);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setMouseTracking(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(false);
    list->setWordWrap(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
}

}  // namespace

ChatDock::ChatDock(CoreClient& core, QWidget* parent)
    : ChatDock(core, ChatCoreEntries::fromProcess(), parent) {}

ChatDock::ChatDock(CoreClient& core, const ChatCoreEntries& entries, QWidget* parent)
    : QWidget(parent), core_(core), entries_(entries) {
    build();
    if (!entries_.available()) {
        showUnavailable();
        return;
    }
    pollTimer_->start();
}

ChatDock::~ChatDock() {
    // The row painter outlives this body (a Qt child); it must not reach the pictures any more.
    delegate_->setPictures(nullptr);
}

void ChatDock::build() {
    setObjectName(QStringLiteral("Panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(10, 6, 6, 6);
    statusLine_ = new QLabel(this);
    statusLine_->setWordWrap(true);
    statusLine_->setTextFormat(Qt::RichText);
    statusLine_->setObjectName(QStringLiteral("Muted"));
    searchButton_ = flatButton(QStringLiteral("search"), tr("Search chat"), this);
    searchButton_->setAccessibleName(tr("Search chat"));
    searchButton_->setCheckable(true);
    settingsButton_ = flatButton(QStringLiteral("settings"), tr("Chat settings"), this);
    settingsButton_->setAccessibleName(tr("Chat settings"));
    header->addWidget(statusLine_, 1);
    header->addWidget(searchButton_);
    header->addWidget(settingsButton_);
    layout->addLayout(header);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(8, 0, 8, 6);
    searchField_ = new QLineEdit(this);
    searchField_->setPlaceholderText(tr("Search messages and names"));
    searchField_->setClearButtonEnabled(true);
    searchField_->hide();
    searchRow->addWidget(searchField_);
    layout->addLayout(searchRow);

    pinnedBar_ = new QFrame(this);
    pinnedBar_->setObjectName(QStringLiteral("ChatPinned"));
    auto* pinnedLayout = new QHBoxLayout(pinnedBar_);
    pinnedLayout->setContentsMargins(10, 6, 6, 6);
    pinnedLabel_ = new QLabel(pinnedBar_);
    pinnedLabel_->setWordWrap(true);
    pinnedLabel_->setTextFormat(Qt::RichText);
    auto* unpin = flatButton(QStringLiteral("x"), tr("Unpin"), pinnedBar_);
    unpin->setAccessibleName(tr("Unpin the pinned message"));
    pinnedLayout->addWidget(pinnedLabel_, 1);
    pinnedLayout->addWidget(unpin, 0, Qt::AlignTop);
    pinnedBar_->hide();
    layout->addWidget(pinnedBar_);

    featuredBar_ = new QFrame(this);
    featuredBar_->setObjectName(QStringLiteral("ChatFeatured"));
    auto* featuredLayout = new QHBoxLayout(featuredBar_);
    featuredLayout->setContentsMargins(10, 6, 6, 6);
    featuredText_ = new QTextBrowser(featuredBar_);
    featuredText_->setFrameShape(QFrame::NoFrame);
    featuredText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    featuredText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    featuredText_->setOpenLinks(false);
    featuredText_->viewport()->setAutoFillBackground(false);
    featuredText_->setStyleSheet(
        QStringLiteral("QTextBrowser { background: transparent; border: none; padding: 0; }"));
    auto* takeOff = flatButton(QStringLiteral("x"), tr("Take it off stream"), featuredBar_);
    takeOff->setAccessibleName(tr("Take the featured message off stream"));
    featuredLayout->addWidget(featuredText_, 1);
    featuredLayout->addWidget(takeOff, 0, Qt::AlignTop);
    featuredBar_->hide();
    layout->addWidget(featuredBar_);

    model_ = new ChatModel(this);
    chatFilter_ = new ChatFilter(0, this);
    chatFilter_->setSourceModel(model_);
    activityFilter_ = new ChatFilter(2, this);
    activityFilter_->setSourceModel(model_);
    delegate_ = new ChatDelegate(this);
    delegate_->setShowPlatforms(showPlatforms_);
    pictures_ = std::make_unique<EmotePictures>(entries_);
    delegate_->setPictures(pictures_.get());
    if (entries_.imageFailedRecently != nullptr) {
        auto* failed = entries_.imageFailedRecently;
        delegate_->setFailedRecently(
            [failed](const QString& address) { return failed(address.toUtf8().constData()) != 0; });
    }
    if (entries_.imageInfo != nullptr) {
        auto* info = entries_.imageInfo;
        delegate_->setNaturalSize([info](const QString& address) {
            int32_t w = 0;
            int32_t h = 0;
            int32_t animated = 0;
            return info(address.toUtf8().constData(), &w, &h, &animated) != 0 ? QSize(w, h)
                                                                               : QSize();
        });
    }

    activityView_ = new QListView(this);
    chatView_ = new QListView(this);
    for (QListView* list : {activityView_, chatView_}) {
        setUpList(list, list == chatView_ ? chatFilter_ : activityFilter_, delegate_);
        connect(list, &QListView::customContextMenuRequested, this,
                [this, list](const QPoint& pos) { contextMenu(list, pos); });
    }
    chatFollow_ = new BottomFollow(chatView_, 4);
    activityFollow_ = new BottomFollow(activityView_, 4);

    targetTabs_ = new QTabBar(this);
    targetTabs_->setDocumentMode(true);
    targetTabs_->setExpanding(false);
    targetTabs_->setDrawBase(false);
    targetTabs_->addTab(tr("All"));
    targetTabs_->setTabData(0, QString());
    targetTabs_->hide();
    layout->addWidget(targetTabs_);

    chipRow_ = new QWidget(this);
    chipLayout_ = new QHBoxLayout(chipRow_);
    chipLayout_->setContentsMargins(10, 2, 10, 4);
    chipLayout_->setSpacing(4);
    auto* sendsTo = new QLabel(tr("Sends to"), chipRow_);
    sendsTo->setObjectName(QStringLiteral("Muted"));
    chipLayout_->addWidget(sendsTo);
    chipLayout_->addStretch();
    chipRow_->hide();
    layout->addWidget(chipRow_);
    for (const QString& key : QSettings().value(QStringLiteral("chat/allOff")).toStringList()) {
        allOff_.insert(key);
    }

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->addWidget(activityView_);
    splitter_->addWidget(chatView_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 3);
    activityView_->hide();
    layout->addWidget(splitter_, 1);

    newMessagesButton_ = new QPushButton(tr("↓ New messages"), chatView_);
    newMessagesButton_->setObjectName(QStringLiteral("Primary"));
    newMessagesButton_->hide();

    replyBar_ = new QWidget(this);
    auto* replyLayout = new QHBoxLayout(replyBar_);
    replyLayout->setContentsMargins(10, 4, 6, 0);
    replyLabel_ = new QLabel(replyBar_);
    replyLabel_->setObjectName(QStringLiteral("Muted"));
    auto* cancelReply = flatButton(QStringLiteral("x"), tr("Cancel the reply"), replyBar_);
    replyLayout->addWidget(replyLabel_, 1);
    replyLayout->addWidget(cancelReply);
    replyBar_->hide();
    layout->addWidget(replyBar_);

    auto* inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(8, 6, 8, 8);
    input_ = new QLineEdit(this);
    emoteButton_ = flatButton(QStringLiteral("smile-plus"), tr("Emotes"), this);
    emoteButton_->setAccessibleName(tr("Emotes"));
    sendButton_ = new QPushButton(tr("Send"), this);
    sendButton_->setObjectName(QStringLiteral("Primary"));
    inputRow->addWidget(input_, 1);
    inputRow->addWidget(emoteButton_);
    inputRow->addWidget(sendButton_);
    layout->addLayout(inputRow);
    setTarget(QString());
    input_->installEventFilter(this);
    soundPlayer_ = new ChatSoundPlayer(core_, this);
    loadChatSounds();
    applyDisplaySettings();

    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(60);
    connect(pollTimer_, &QTimer::timeout, this, &ChatDock::poll);
    animTimer_ = new QTimer(this);
    animTimer_->setInterval(40);
    connect(animTimer_, &QTimer::timeout, this, &ChatDock::tickAnimations);
    setStatus(tr("Connecting…"));

    connect(searchButton_, &QToolButton::toggled, this, [this](bool on) {
        searchField_->setVisible(on);
        if (on) {
            searchField_->setFocus(Qt::OtherFocusReason);
        } else {
            searchField_->clear();
        }
    });
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        chatFilter_->setSearch(text);
        activityFilter_->setSearch(text);
    });
    connect(unpin, &QToolButton::clicked, this, [this] {
        if (entries_.pin == nullptr) {
            showCoreText(tr("Pinning isn't available in this core yet."));
            return;
        }
        const ChatCoreEntries core = entries_;
        const QByteArray platform = pinnedPlatform_.toUtf8();
        offThread(this, nullptr,
                  [core, platform] {
                      return QJsonObject{{"text", core.takeText(core.pin(platform.constData(), nullptr))}};
                  },
                  [this](const QJsonObject& answer) {
                      showCoreText(answer.value(QStringLiteral("text")).toString());
                  });
    });
    connect(takeOff, &QToolButton::clicked, this, [this] {
        if (entries_.showOnStream == nullptr) {
            return;
        }
        const ChatCoreEntries core = entries_;
        offThread(this, nullptr,
                  [core] {
                      core.takeText(core.showOnStream(nullptr));
                      return QJsonObject();
                  },
                  [](const QJsonObject&) {});
    });
    for (auto signal : {&ChatFilter::rowsInserted, &ChatFilter::rowsRemoved}) {
        connect(activityFilter_, signal, this, &ChatDock::updateSplit);
    }
    connect(activityFilter_, &ChatFilter::modelReset, this, &ChatDock::updateSplit);
    connect(activityFilter_, &ChatFilter::layoutChanged, this, &ChatDock::updateSplit);
    connect(newMessagesButton_, &QPushButton::clicked, this, [this] {
        chatFollow_->jumpToBottom();
        newMessagesButton_->hide();
    });
    connect(chatFollow_, &BottomFollow::followingChanged, this, [this](bool following) {
        if (following) {
            newMessagesButton_->hide();
        }
    });
    connect(cancelReply, &QToolButton::clicked, this, [this] {
        replyTo_ = QJsonObject();
        replyBar_->hide();
    });
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        if (popup_ == nullptr || !popup_->isVisible()) {
            send();
        }
    });
    connect(input_, &QLineEdit::textChanged, this, &ChatDock::trackSpans);
    connect(input_, &QLineEdit::textEdited, this, &ChatDock::updateEmoteCompletion);
    connect(emoteButton_, &QToolButton::clicked, this, [this] { showEmotes(emoteButton_); });
    connect(settingsButton_, &QToolButton::clicked, this, &ChatDock::showSettingsMenu);
    connect(sendButton_, &QPushButton::clicked, this, &ChatDock::send);
    connect(targetTabs_, &QTabBar::currentChanged, this, &ChatDock::onTabChanged);
    connect(model_, &ChatModel::dataChanged, this,
            [this](const QModelIndex& top, const QModelIndex& bottom) {
                for (int row = top.row(); row <= bottom.row(); ++row) {
                    delegate_->forgetRow(eventId(model_->rowAt(row)));
                }
            });
    connect(model_, &ChatModel::modelReset, this, [this] { delegate_->clearCache(); });
}

QImage ChatDock::pictureOf(const QString& address) {
    return address.isEmpty() ? QImage()
                             : pictures_->emoteFrame(address, QDateTime::currentMSecsSinceEpoch());
}

void ChatDock::tickAnimations() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    bool animating = delegate_->takeAnimated();
    for (QListView* list : {chatView_, activityView_}) {
        if (!list->isVisible()) {
            continue;
        }
        const QRect viewport = list->viewport()->rect();
        QModelIndex index = list->indexAt(QPoint(0, 0));
        if (!index.isValid()) {
            index = list->model()->index(0, 0);
        }
        for (; index.isValid(); index = index.siblingAtRow(index.row() + 1)) {
            const QRect rect = list->visualRect(index);
            if (rect.top() > viewport.bottom()) {
                break;
            }
            if (!rect.intersects(viewport)) {
                continue;
            }
            const int step = delegate_->advanceAnimation(
                index.data(ChatModel::EventRole).toJsonObject(), rect.width(), now);
            if (step == 2) {
                list->viewport()->update(rect);
            }
            animating = animating || step > 0;
        }
    }
    if (animating) {
        idleTicks_ = 0;
    } else if (++idleTicks_ > 2) {
        idleTicks_ = 0;
        animTimer_->stop();
    }
}

void ChatDock::loadChatSounds() {
    QSettings settings;
    soundRules_.takeSettings(ChatSoundRules::load(settings));
    if (core_.handle() != nullptr) {
        core_monitor_set_chat_sounds(core_.handle(), soundRules_.on ? 1 : 0);
    }
    if (soundRules_.on && soundPlayer_ != nullptr) {
        for (const ChatSoundRule& rule : soundRules_.rows) {
            if (rule.on) {
                soundPlayer_->prepare(rule);
            }
        }
    }
}

void ChatDock::openChatSounds() {
    // Previews play while the dialog is open even with message sounds off.
    if (core_.handle() != nullptr) {
        core_monitor_set_chat_sounds(core_.handle(), 1);
    }
    ChatSoundsDialog dialog(core_, soundPlayer_, this);
    dialog.exec();
    loadChatSounds();
}

void ChatDock::setSoundPlayer(ChatSoundPlayer* player) {
    soundPlayer_ = player;
}

void ChatDock::showUnavailable() {
    const QString why = tr("Chat isn't available in this version of the core yet.");
    setStatus(why.toHtmlEscaped());
    for (QWidget* control : std::initializer_list<QWidget*>{input_, sendButton_, emoteButton_,
                                                            searchButton_}) {
        control->setEnabled(false);
        control->setToolTip(why);
    }
    input_->setPlaceholderText(why);
}

void ChatDock::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (pollTimer_->isActive()) {
        pollTimer_->setInterval(60);
    }
}

void ChatDock::setStatus(const QString& html) {
    statusLine_->setText(html);
}

void ChatDock::showCoreText(const QString& text) {
    if (!text.isEmpty()) {
        setStatus(text.toHtmlEscaped());
    }
}

void ChatDock::updateSplit() {
    const bool visible = QSettings().value(QStringLiteral("chat/split"), false).toBool() &&
                         activityFilter_->rowCount() > 0;
    const int mode = QSettings().value(QStringLiteral("chat/split"), false).toBool() ? 1 : 0;
    if (chatFilter_->mode() != mode) {
        chatFilter_->setMode(mode);
    }
    if (activityView_->isVisibleTo(this) == visible) {
        return;
    }
    activityView_->setVisible(visible);
    if (visible) {
        const QList<int> sizes = splitter_->sizes();
        if (sizes.isEmpty() || sizes.first() == 0) {
            const int h = std::max(4, splitter_->height());
            splitter_->setSizes({h / 4, h - h / 4});
        }
        activityFollow_->jumpToBottom();
    }
}

}  // namespace tandra::chat

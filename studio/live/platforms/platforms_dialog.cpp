#include "live/platforms/platforms_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/core_jobs.h"
#include "live/destination_audio.h"
#include "live/platforms/platform_core.h"
#include "live/platforms/platform_sign_in.h"
#include "live/promo/orbisk_spotlight.h"
#include "theme/platform_marks.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"
#include "widgets/form_rows.h"

namespace tandra {
namespace {

constexpr int kLeastWidth = 760;

struct CanvasSize {
    int width;
    int height;
    int fps;
};

CanvasSize readCanvas(const QJsonObject& canvas, CanvasSize fallback) {
    const QJsonArray resolution = canvas.value(QStringLiteral("resolution")).toArray();
    CanvasSize size = fallback;
    if (resolution.size() > 0 && resolution[0].isDouble()) {
        size.width = resolution[0].toInt();
    }
    if (resolution.size() > 1 && resolution[1].isDouble()) {
        size.height = resolution[1].toInt();
    }
    const QJsonObject fps = canvas.value(QStringLiteral("fps")).toObject();
    const QJsonValue num = fps.value(QStringLiteral("num"));
    const QJsonValue den = fps.value(QStringLiteral("den"));
    const double rate = (num.isDouble() ? num.toDouble() : fallback.fps) /
                        std::max(den.isDouble() ? den.toDouble() : 1.0, 1.0);
    size.fps = std::max(1, int(std::lround(rate)));
    return size;
}

QLabel* platformMutedLabel(const QString& text = {}) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("Muted"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QComboBox* keyedCombo(std::initializer_list<std::pair<QString, QString>> items) {
    auto* combo = new QComboBox();
    for (const auto& [key, text] : items) {
        combo->addItem(text, key);
    }
    return combo;
}

QIcon platformRowIcon(const QJsonObject& platform) {
    const QString path = platformMarkPath(platform.value(QStringLiteral("id")).toString());
    if (QFile::exists(path)) {
        return QIcon(path);
    }
    QPixmap dot(28, 28);
    dot.setDevicePixelRatio(2);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(platform.value(QStringLiteral("color")).toString()));
    painter.drawEllipse(QRectF(2, 2, 10, 10));
    return QIcon(dot);
}

QPushButton* signInButton(const QString& text) {
    auto* button = new QPushButton(text);
    button->setIcon(ThemeManager::instance().icon(QStringLiteral("external-link")));
    button->setLayoutDirection(Qt::RightToLeft);
    return button;
}

// The form's scroll area, which never scrolls sideways: it asks to be as wide as the form's
// narrowest layout beside its scroll bar, so that a field is never cut at the right.
class FormScroll : public QScrollArea {
  public:
    QSize minimumSizeHint() const override {
        const QSize least = QScrollArea::minimumSizeHint();
        if (widget() == nullptr) {
            return least;
        }
        return {widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                least.height()};
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A row shown or a choice filled in may widen the form.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }
};

QFont platformTitleFont(QFont font) {
    font.setPixelSize(std::max(1, ThemeManager::instance().number(QStringLiteral("font.size.title"))));
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

PlatformsDialog::PlatformsDialog(const QJsonObject& mainCanvas, QWidget* parent, const QJsonObject& verticalCanvas)
    : QDialog(parent), destinationId_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    setObjectName(QStringLiteral("PlatformsDialog"));
    hasVertical_ = !verticalCanvas.isEmpty();
    setWindowTitle(tr("Add a platform"));
    setMinimumSize(kLeastWidth, 640);
    const CanvasSize main = readCanvas(mainCanvas, {1920, 1080, 60});
    mainWidth_ = main.width;
    mainHeight_ = main.height;
    mainFps_ = main.fps;
    mainPlatforms_ = platforms::catalog(mainWidth_, mainHeight_, mainFps_);
    const CanvasSize vertical = readCanvas(verticalCanvas, {1080, 1920, 30});
    verticalWidth_ = vertical.width;
    verticalHeight_ = vertical.height;
    verticalFps_ = vertical.fps;
    verticalPlatforms_ = platforms::catalog(verticalWidth_, verticalHeight_, verticalFps_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(14);
    orbisk::ThemeHooks hooks;
    hooks.color = [](const QString& token) { return ThemeManager::instance().color(token); };
    hooks.number = [](const QString& token) { return ThemeManager::instance().number(token); };
    spotlight_ = new orbisk::Spotlight(hooks);
    ThemeManager::onRestyle(spotlight_, [this] { spotlight_->restyle(); }, [this] { spotlight_->restyle(); });
    connect(spotlight_, &orbisk::Spotlight::connectRequested, this, [this] {
        if (!connectOrbisk_) {
            return;
        }
        const QString handle = connectOrbisk_();
        if (!handle.isEmpty()) {
            spotlight_->setConnected(handle);
        }
    });
    layout->addWidget(spotlight_);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(18);
    layout->addLayout(body, 1);
    auto* left = new QVBoxLayout();
    searchEdit_ = new QLineEdit();
    searchEdit_->setPlaceholderText(tr("Search platforms"));
    searchEdit_->setClearButtonEnabled(true);
    searchEdit_->addAction(ThemeManager::instance().icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    platformList_ = new QListWidget();
    platformList_->setObjectName(QStringLiteral("PlatformList"));
    platformList_->setFixedWidth(230);
    left->addWidget(searchEdit_);
    left->addWidget(platformList_, 1);
    body->addLayout(left, 0);
    for (int i = 0; i < mainPlatforms_.size(); ++i) {
        const QJsonObject platform = mainPlatforms_[i].toObject();
        const QString id = platform.value(QStringLiteral("id")).toString();
        QString text = platform.value(QStringLiteral("name")).toString();
        QString tip;
        if (id == QLatin1String("orbisk") || id == QLatin1String("twitch") || id == QLatin1String("youtube") ||
            id == QLatin1String("kick")) {
            text += QStringLiteral("  \u2022 \U0001F4AC");
            tip = tr("Full chat: read, send and moderate from Studio.");
        } else if (id == QLatin1String("rumble") || id == QLatin1String("owncast")) {
            text += QStringLiteral("  \u2022 \U0001F441");
            tip = tr("Chat is read-only here: you can see it, but send and moderate on the platform.");
        }
        auto* item = new QListWidgetItem(platformRowIcon(platform), text, platformList_);
        item->setToolTip(tip);
        item->setData(Qt::UserRole, i);
        item->setSizeHint(QSize(0, 34));
    }

    auto* right = new QVBoxLayout();
    right->setSpacing(10);
    titleLabel_ = new QLabel();
    titleLabel_->setFont(platformTitleFont(titleLabel_->font()));
    getsLabel_ = new QLabel();
    getsLabel_->setObjectName(QStringLiteral("PlatformGets"));
    getsLabel_->setWordWrap(true);
    platformNote_ = platformMutedLabel();
    right->addWidget(titleLabel_);
    right->addWidget(getsLabel_);
    right->addWidget(platformNote_);
    right->addSpacing(6);
    auto* scroll = new FormScroll();
    auto* page = new QWidget();
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 8, 0);
    form_ = new QFormLayout();
    form_->setHorizontalSpacing(12);
    form_->setVerticalSpacing(10);
    formRows_ = std::make_unique<FormRows>(form_);
    pageLayout->addLayout(form_);
    pageLayout->addStretch(1);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    right->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout();
    statusLabel_ = new QLabel();
    statusLabel_->setObjectName(QStringLiteral("Muted"));
    statusLabel_->setWordWrap(true);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("PlatformsCancel"));
    addButton_ = new QPushButton(tr("Add"));
    addButton_->setObjectName(QStringLiteral("Primary"));
    addButton_->setDefault(true);
    buttons->addWidget(statusLabel_, 1);
    buttons->addWidget(cancel);
    buttons->addWidget(addButton_);
    right->addLayout(buttons);
    body->addLayout(right, 1);
    buildForm();
    wheelguard::install(scroll);

    connect(platformList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            selectPlatform(platformList_->item(row)->data(Qt::UserRole).toInt());
        }
    });
    connect(searchEdit_, &QLineEdit::textChanged, this, &PlatformsDialog::searchPlatforms);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton_, &QPushButton::clicked, this, &PlatformsDialog::save);
    wire();
    setAdvancedOpen(false);
    probeEncoders();
    signIn_ = new PlatformSignIn(destinationId_, this);
    signIn_->setCodeShown([this](bool shown) { setRowVisible(twitchCode_, shown && isTwitch_); });
    signIn_->setRows({twitchButton_, twitchNote_, twitchCode_}, {kickButton_, kickNote_}, {youtubeButton_, youtubeNote_});
    signIn_->setKeyEdit(keyEdit_);
    signIn_->setServerCombo(serverCombo_);
    signIn_->setYoutubeServer([this] { return youtubeMode_ == QLatin1String("studio"); },
                              [this](const QString& server) { setServerText(server); });
    connect(signIn_, &PlatformSignIn::signedIn, this, [this](const QString& platform) {
        if (platform != QLatin1String("youtube")) {
            return;
        }
        if (!signIn_->studioServer().isEmpty()) {
            studioServer_ = signIn_->studioServer();
        }
        applyYoutubeMode();
    });
    connect(youtubeModeCombo_, &QComboBox::currentIndexChanged, this, [this] {
        keyEdit_->clear();
        applyYoutubeMode();
    });
    if (platformList_->count() > 0) {
        platformList_->setCurrentRow(0);
    }
    if (!platforms::hasCatalog()) {
        statusLabel_->setText(tr("This version of Tandra can't list streaming platforms yet."));
        addButton_->setEnabled(false);
        addButton_->setToolTip(statusLabel_->text());
    }
}

PlatformsDialog::~PlatformsDialog() = default;

bool PlatformsDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // The least size is a floor: a form wider than it (a larger type, a longer choice) widens the
    // dialog rather than being cut.
    if (event->type() == QEvent::LayoutRequest && layout() != nullptr) {
        setMinimumWidth(std::max(kLeastWidth, layout()->minimumSize().width()));
    }
    return handled;
}

QString PlatformsDialog::rumbleApiPrefix() {
    return QStringLiteral("https://rumble.com/-livestream-api/");
}

void PlatformsDialog::buildForm() {
    sendsCombo_ = new QComboBox();
    sendsCombo_->setAccessibleName(tr("Sends"));
    formRows_->add(tr("Sends"), sendsCombo_);
    sendsNote_ = platformMutedLabel();
    formRows_->add(QString(), sendsNote_);
    ingestCombo_ = new QComboBox();
    ingestCombo_->setAccessibleName(tr("Ingest"));
    formRows_->add(tr("Ingest"), ingestCombo_);
    ingestNote_ = platformMutedLabel();
    formRows_->add(QString(), ingestNote_);
    overrideCheck_ = new QCheckBox(tr("Set this destination's own resolution and frame rate"));
    overrideCheck_->setObjectName(QStringLiteral("OverrideOn"));
    formRows_->add(tr("Encode"), overrideCheck_);
    auto* overrideRow = new QWidget();
    auto* overrideLayout = new QHBoxLayout(overrideRow);
    overrideLayout->setContentsMargins(0, 0, 0, 0);
    overrideLayout->setSpacing(10);
    resolutionCombo_ = new QComboBox();
    resolutionCombo_->setObjectName(QStringLiteral("OverrideLines"));
    fpsCombo_ = new QComboBox();
    fpsCombo_->setObjectName(QStringLiteral("OverrideFps"));
    overrideLayout->addWidget(resolutionCombo_);
    overrideLayout->addWidget(fpsCombo_);
    overrideLayout->addStretch(1);
    formRows_->add(QString(), overrideRow);
    encodeNote_ = platformMutedLabel(tr("Each destination with its own settings gets its own encode. More encodes means more "
                                "CPU/GPU work — stack them only as your machine allows."));
    formRows_->add(QString(), encodeNote_);
    audioCombo_ = makeAudioSentCombo(QStringLiteral("full"));
    formRows_->add(QCoreApplication::translate("DestinationAudio", "Audio sent"), audioCombo_);
    audioNote_ = platformMutedLabel(audioSentNote(QStringLiteral("full"), {}, false, false));
    formRows_->add(QString(), audioNote_);
    advancedButton_ = new QToolButton();
    advancedButton_->setText(tr("Advanced"));
    advancedButton_->setCheckable(true);
    advancedButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advancedButton_->setArrowType(Qt::RightArrow);
    advancedButton_->setAutoRaise(true);
    advancedButton_->setAccessibleName(tr("Advanced encode settings"));
    formRows_->add(QString(), advancedButton_);
    bitrateRow_ = new QWidget();
    auto* bitrateLayout = new QHBoxLayout(bitrateRow_);
    bitrateLayout->setContentsMargins(0, 0, 0, 0);
    bitrateLayout->setSpacing(8);
    bitrateCombo_ = keyedCombo({{QStringLiteral("recommended"), tr("Recommended")}, {QStringLiteral("custom"), tr("Custom")}});
    bitrateCombo_->setAccessibleName(tr("Bitrate"));
    bitrateSlider_ = new QSlider(Qt::Horizontal);
    bitrateSlider_->setSingleStep(100);
    bitrateSlider_->setPageStep(1000);
    bitrateSlider_->setTracking(true);
    bitrateSlider_->setAccessibleName(tr("Custom bitrate"));
    bitrateSpin_ = new QSpinBox();
    bitrateSpin_->setSingleStep(100);
    bitrateSpin_->setSuffix(tr(" kbps"));
    bitrateSpin_->setAccessibleName(tr("Custom bitrate"));
    bitrateLayout->addWidget(bitrateCombo_);
    bitrateLayout->addWidget(bitrateSlider_, 1);
    bitrateLayout->addWidget(bitrateSpin_);
    formRows_->add(tr("Bitrate"), bitrateRow_);
    bitrateNote_ = platformMutedLabel();
    formRows_->add(QString(), bitrateNote_);
    encoderCombo_ = keyedCombo({{QStringLiteral("auto"), tr("Auto (Studio picks: the GPU first)")},
                                {QStringLiteral("hardware"), tr("Hardware (looking…)")},
                                {QStringLiteral("software"), tr("Software, x264 (CPU)")}});
    encoderCombo_->setAccessibleName(tr("Encoder"));
    formRows_->add(tr("Encoder"), encoderCombo_);
    encoderNote_ = platformMutedLabel(tr("A destination with its own bitrate or encoder gets its own encode. Moving one or two "
                                 "to x264 takes load off a busy GPU, at the CPU's cost."));
    formRows_->add(QString(), encoderNote_);
    serverCombo_ = new QComboBox();
    serverCombo_->setEditable(true);
    serverCombo_->setInsertPolicy(QComboBox::NoInsert);
    serverCombo_->setAccessibleName(tr("Server"));
    formRows_->add(tr("Server"), serverCombo_);
    keyEdit_ = new QLineEdit();
    keyEdit_->setObjectName(QStringLiteral("PlatformKey"));
    keyEdit_->setEchoMode(QLineEdit::Password);
    keyEdit_->setPlaceholderText(tr("Paste your stream key"));
    formRows_->add(tr("Stream key"), keyEdit_);
    keyNote_ = platformMutedLabel();
    formRows_->add(QString(), keyNote_);
    keyringNote_ = platformMutedLabel(platforms::keptUntilCloseText());
    keyringNote_->setObjectName(QStringLiteral("PlatformKeyringNote"));
    formRows_->add(QString(), keyringNote_);
    setRowVisible(keyringNote_, platforms::streamKeysWithoutKeyring());
    owncastUrlEdit_ = new QLineEdit();
    owncastUrlEdit_->setPlaceholderText(QStringLiteral("https://owncast.example.com"));
    formRows_->add(tr("Web address"), owncastUrlEdit_);
    owncastTokenEdit_ = new QLineEdit();
    owncastTokenEdit_->setEchoMode(QLineEdit::Password);
    owncastTokenEdit_->setPlaceholderText(tr("Optional: lets Studio chat, hide messages and set the title"));
    formRows_->add(tr("Access token"), owncastTokenEdit_);
    owncastNote_ = platformMutedLabel(tr("Owncast admin › Integrations › Access Tokens: create one with \"Can send chat "
                                 "messages\" and \"Has admin access\"."));
    formRows_->add(QString(), owncastNote_);
    rumbleApiEdit_ = new QLineEdit();
    rumbleApiEdit_->setEchoMode(QLineEdit::Password);
    rumbleApiEdit_->setPlaceholderText(tr("Optional: chat, rants, follows, subs"));
    formRows_->add(tr("Live Stream API"), rumbleApiEdit_);
    rumbleNote_ = platformMutedLabel(tr("rumble.com › your account › Live Stream API: copy the URL there. It holds a private "
                                "key, so Studio keeps it in your keychain. Chat from Rumble is read-only here."));
    formRows_->add(QString(), rumbleNote_);
    kickButton_ = signInButton(tr("Sign in with Kick"));
    formRows_->add(tr("Chat"), kickButton_);
    kickNote_ = platformMutedLabel(tr("Optional: brings your Kick chat, follows, subs and KICKs here, and lets Studio chat and "
                              "moderate as you. Kick's page opens in your browser."));
    formRows_->add(QString(), kickNote_);
    twitchButton_ = signInButton(tr("Sign in with Twitch"));
    formRows_->add(tr("Chat"), twitchButton_);
    twitchCode_ = new QLabel();
    QFont codeFont = platformTitleFont(twitchCode_->font());
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    twitchCode_->setFont(codeFont);
    twitchCode_->setTextFormat(Qt::PlainText);
    twitchCode_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    formRows_->add(QString(), twitchCode_);
    twitchNote_ = platformMutedLabel(tr("Optional: brings your Twitch chat, follows, subs, Bits, raids and channel points here, "
                                "lets Studio chat and moderate as you, and fills in your stream key. Twitch's page "
                                "opens in your browser."));
    formRows_->add(QString(), twitchNote_);
    youtubeButton_ = signInButton(tr("Sign in with YouTube"));
    formRows_->add(tr("Account"), youtubeButton_);
    youtubeNote_ = platformMutedLabel(tr("Fills in your stream key, starts and ends the YouTube broadcast when you go live, "
                                 "brings your live chat, Super Chats, Super Stickers and memberships here, and lets "
                                 "Studio chat, moderate and set the title as you. Google's page opens in your browser."));
    formRows_->add(QString(), youtubeNote_);
    visibilityCombo_ = keyedCombo({{QStringLiteral("public"), tr("Public")},
                                   {QStringLiteral("unlisted"), tr("Unlisted")},
                                   {QStringLiteral("private"), tr("Private")}});
    visibilityCombo_->setToolTip(tr("Who can watch the broadcast Studio starts on YouTube when you go live. With a key "
                                    "you pasted yourself, YouTube Studio's own setting applies."));
    formRows_->add(tr("Visibility"), visibilityCombo_);
    youtubeModeCombo_ = keyedCombo({{QStringLiteral("studio"), tr("Studio makes the broadcast")},
                                    {QStringLiteral("own_key"), tr("Use my own stream key (YouTube starts it)")}});
    youtubeModeCombo_->setAccessibleName(tr("How Studio goes live on YouTube"));
    formRows_->add(tr("Going live"), youtubeModeCombo_);
    youtubeModeNote_ = platformMutedLabel();
    formRows_->add(QString(), youtubeModeNote_);
    nameEdit_ = new QLineEdit();
    nameEdit_->setObjectName(QStringLiteral("PlatformName"));
    formRows_->add(tr("Name"), nameEdit_);
}

void PlatformsDialog::wire() {
    connect(sendsCombo_, &QComboBox::currentIndexChanged, this, [this] {
        updateBitrateAdvice();
        fillResolutionChoices();
    });
    connect(overrideCheck_, &QCheckBox::toggled, this, [this](bool on) {
        resolutionCombo_->setEnabled(on);
        fpsCombo_->setEnabled(on);
        updateBitrateAdvice();
    });
    connect(resolutionCombo_, &QComboBox::currentIndexChanged, this, &PlatformsDialog::updateBitrateAdvice);
    connect(fpsCombo_, &QComboBox::currentIndexChanged, this, &PlatformsDialog::updateBitrateAdvice);
    connect(ingestCombo_, &QComboBox::currentIndexChanged, this, [this] {
        const QJsonObject entry = currentEntry();
        keyNote_->setText(tr("Where to find it: %1").arg(entry.value(QStringLiteral("key_help")).toString()));
        const QString notes = entry.value(QStringLiteral("notes")).toString();
        platformNote_->setText(notes);
        platformNote_->setVisible(!notes.isEmpty());
        fillResolutionChoices();
        updateBitrateAdvice();
    });
    connect(audioCombo_, &QComboBox::currentIndexChanged, this, &PlatformsDialog::updateAudioNote);
    connect(advancedButton_, &QToolButton::toggled, this, &PlatformsDialog::setAdvancedOpen);
    connect(bitrateCombo_, &QComboBox::currentIndexChanged, this, &PlatformsDialog::updateBitrateAdvice);
    connect(bitrateSlider_, &QSlider::valueChanged, this, [this](int value) {
        const QSignalBlocker blocker(bitrateSpin_);
        bitrateSpin_->setValue(value);
        customKbps_ = value;
        updateBitrateAdvice();
    });
    connect(bitrateSpin_, &QSpinBox::valueChanged, this, [this](int value) {
        const QSignalBlocker blocker(bitrateSlider_);
        bitrateSlider_->setValue(value);
        customKbps_ = value;
        updateBitrateAdvice();
    });
    connect(encoderCombo_, &QComboBox::currentIndexChanged, this, &PlatformsDialog::updateBitrateAdvice);
}

void PlatformsDialog::searchPlatforms(const QString& text) {
    const QString wanted = text.trimmed();
    for (int i = 0; i < platformList_->count(); ++i) {
        QListWidgetItem* item = platformList_->item(i);
        item->setHidden(!wanted.isEmpty() && !item->text().contains(wanted, Qt::CaseInsensitive));
    }
}

void PlatformsDialog::setAdvancedOpen(bool open) {
    advancedButton_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    for (QWidget* row : {static_cast<QWidget*>(bitrateRow_), static_cast<QWidget*>(bitrateNote_),
                         static_cast<QWidget*>(encoderCombo_), static_cast<QWidget*>(encoderNote_)}) {
        setRowVisible(row, open);
    }
}

void PlatformsDialog::setRowVisible(QWidget* field, bool visible) {
    formRows_->setShown(field, visible);
}

void PlatformsDialog::setOrbiskAccount(const QString& handle, std::function<QString()> connect) {
    connectOrbisk_ = std::move(connect);
    spotlight_->setConnected(handle);
}

void PlatformsDialog::probeEncoders() {
    const int width = mainWidth_;
    const int height = mainHeight_;
    const int fps = mainFps_;
    offThread(this, nullptr, [width, height, fps] { return platforms::hardwareEncoders(width, height, fps); },
              [this](const QJsonObject& answer) {
                  const QString hardware = answer.value(QStringLiteral("hardware")).toString();
                  int index = -1;
                  for (int i = 0; i < encoderCombo_->count(); ++i) {
                      if (encoderCombo_->itemData(i).toString().compare(QLatin1String("hardware"), Qt::CaseInsensitive) == 0) {
                          index = i;
                          break;
                      }
                  }
                  if (index < 0) {
                      return;
                  }
                  if (!hardware.isEmpty()) {
                      encoderCombo_->setItemText(index, tr("Hardware (%1)").arg(hardware));
                      encoderCombo_->setItemData(index, tr("The GPU encoder Studio found, and only it."), Qt::ToolTipRole);
                      encoderCombo_->setItemText(0, tr("Auto (%1, else x264)").arg(hardware));
                      return;
                  }
                  const QString reason = answer.value(QStringLiteral("hardware_error")).toString();
                  encoderCombo_->setItemText(index, tr("Hardware (none found)"));
                  encoderCombo_->setItemData(index, reason, Qt::ToolTipRole);
                  // Qt's item model turns an item off by clearing its enabled flag.
                  encoderCombo_->setItemData(index, 0, Qt::UserRole - 1);
                  encoderCombo_->setItemText(0, tr("Auto (x264: no GPU encoder found)"));
                  if (encoderCombo_->currentIndex() == index) {
                      encoderNote_->setText(tr("This destination was set to the hardware encoder, but this computer has "
                                               "none Studio can use (%1). Pick Auto or x264.")
                                                .arg(reason));
                  }
              });
}

void PlatformsDialog::done(int r) {
    const bool adding = editRecord_.isEmpty();
    const QString savedAs = r == QDialog::Accepted ? result_.value(QStringLiteral("platform")).toString() : QString();
    signIn_->close(adding, savedAs);
    if (adding && r != QDialog::Accepted) {
        forgetWrittenSecrets();
    }
    QDialog::done(r);
}

}  // namespace tandra

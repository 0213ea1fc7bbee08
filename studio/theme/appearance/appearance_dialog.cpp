#include "theme/appearance/appearance_dialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

#include "theme/accent/system_accent.h"
#include "theme/appearance/appearance_texts.h"
#include "theme/theme_manager.h"
#include "widgets/flow_layout.h"

namespace tandra {

AppearanceDialog::AppearanceDialog(QWidget* parent) : QDialog(parent) {
    ThemeManager& themes = ThemeManager::instance();
    setWindowTitle(tr("Appearance"));
    setMinimumSize(460, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);

    auto* title = new QLabel(tr("Theme"), this);
    title->setObjectName(QStringLiteral("AppTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(qMax(1, themes.number(QStringLiteral("font.size.title"))));
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto* intro = new QLabel(tr("Make your own in Theme Studio and watch the app change as you go. "
                                "Themes are small JSON files, so you can also edit one by hand; it "
                                "updates live on every save."),
                             this);
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    themeList_ = new QListWidget(this);
    themeList_->setSpacing(2);
    themeList_->setIconSize(QSize(32, 32));
    layout->addWidget(themeList_, 1);

    systemAccentBox_ = new QCheckBox(tr("Use system accent color"), this);
    systemAccentBox_->setChecked(themes.followSystemAccent());
    layout->addWidget(systemAccentBox_);

    accentCaption_ = new QLabel(this);
    accentCaption_->setObjectName(QStringLiteral("Caption"));
    accentCaption_->setWordWrap(true);
    accentCaption_->setTextFormat(Qt::RichText);
    layout->addWidget(accentCaption_);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("Caption"));
    statusLabel_->setWordWrap(true);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(statusLabel_);

    auto* links = new QWidget(this);
    auto* flow = new FlowLayout(links, 6, -1);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto addLink = [&](const QString& text, const QString& tip, auto onClick) {
        auto* button = new QPushButton(text, links);
        if (!tip.isEmpty())
            button->setToolTip(tip);
        connect(button, &QPushButton::clicked, this, onClick);
        flow->addWidget(button);
        return button;
    };
    addLink(tr("Developer…"),
            tr("Tandra Connect account, developer agreement, and gallery submissions"),
            [this] { emit developerRequested(); });
    addLink(tr("Gallery…"), tr("Themes, plugins and presets made for Tandra"),
            [this] { emit galleryRequested(); });
    addLink(tr("Open themes folder"), QString(),
            [] { QDesktopServices::openUrl(QUrl::fromLocalFile(ThemeManager::userThemesDir())); });
    addLink(tr("New theme in Theme Studio…"),
            tr("Open Theme Studio with a new theme based on this one"),
            [this] { emit themeStudioRequested(QString()); });
    editButton_ =
        addLink(tr("Edit in Theme Studio…"), tr("Open this theme in Theme Studio"),
                [this] { emit themeStudioRequested(ThemeManager::instance().currentId()); });
    addLink(tr("Files and folders…"),
            tr("Where Studio keeps everything, and every file your scenes use"),
            [this] { emit filesRequested(); });
    addLink(tr("Remote control…"), tr("Stream Deck, Touch Portal, Tandra Remote and scripts"),
            [this] { emit remoteControlRequested(); });
    addLink(tr("Updates…"), tr("Update channel, automatic checks, Check now"),
            [this] { emit updatesRequested(); });
    layout->addWidget(links);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* done = new QPushButton(tr("Done"), this);
    done->setProperty("variant", QStringLiteral("primary"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(done);
    layout->addLayout(buttons);

    connect(systemAccentBox_, &QCheckBox::toggled, this, [this](bool on) {
        ThemeManager::instance().setFollowSystemAccent(on);
        updateAccentCaption();
    });
    connect(SystemAccent::instance(), &SystemAccent::changed, this,
            &AppearanceDialog::updateAccentCaption);
    connect(themeList_, &QListWidget::currentItemChanged, this, &AppearanceDialog::chooseTheme);
    connect(&themes, &ThemeManager::availableChanged, this, &AppearanceDialog::reloadThemes);
    connect(&themes, &ThemeManager::themeChanged, this, [this] {
        statusLabel_->setText(tr("Using %1.").arg(ThemeManager::instance().current().name));
        reloadThemes();
        updateAccentCaption();
    });
    connect(&themes, &ThemeManager::themeError, this,
            [this](const QString& message) { statusLabel_->setText(message); });
    connect(&themes, &ThemeManager::themeWarnings, this, [this](const QStringList& warnings) {
        statusLabel_->setText(
            tr("Applied with warnings:\n%1").arg(warnings.join(QLatin1Char('\n'))));
    });

    reloadThemes();
    updateAccentCaption();
}

void AppearanceDialog::reloadThemes() {
    const bool wasBlocked = themeList_->blockSignals(true);
    themeList_->clear();
    ThemeManager& themes = ThemeManager::instance();
    const QString active = themes.currentId();
    for (const ThemeSummary& theme : themes.themes()) {
        auto* item = new QListWidgetItem(appearance::themeItemText(theme));
        item->setData(Qt::UserRole, theme.id);
        item->setIcon(themes.themeIcon(theme.id));
        item->setToolTip(theme.builtIn ? theme.id : theme.path);
        themeList_->addItem(item);
        if (theme.id == active) {
            themeList_->setCurrentItem(item);
            editButton_->setEnabled(!theme.builtIn);
        }
    }
    themeList_->blockSignals(wasBlocked);
}

void AppearanceDialog::chooseTheme() {
    const QListWidgetItem* item = themeList_->currentItem();
    if (!item)
        return;
    const QString id = item->data(Qt::UserRole).toString();
    ThemeManager& themes = ThemeManager::instance();
    if (id != themes.currentId())
        themes.apply(id);
}

void AppearanceDialog::updateAccentCaption() {
    const ThemeManager& themes = ThemeManager::instance();
    const SystemAccent* system = SystemAccent::instance();
    appearance::AccentState state;
    state.systemAccent = system->color();
    state.source = system->source();
    state.themeFollows = themes.current().followSystemAccent;
    state.switchOn = themes.followSystemAccent();
    state.themeAccent = themes.color(QStringLiteral("color.accent"));
    state.themeName = themes.current().name;
    accentCaption_->setText(appearance::accentCaption(state));
}

}  // namespace tandra

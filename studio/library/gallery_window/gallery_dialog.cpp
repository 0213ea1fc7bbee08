#include "library/gallery_window/gallery_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/gallery/gallery_finding.h"
#include "library/gallery/gallery_records.h"
#include "library/gallery/gallery_versions.h"
#include "library/gallery_window/gallery_blocks.h"
#include "library/gallery_window/gallery_pages.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using namespace gallerypage;

const QStringList& sectionKeys() {
    static const QStringList keys{"discover", "themes", "plugins", "extensions", "overlays", "presets"};
    return keys;
}

// The maker's page for submissions, when the index names none.
constexpr auto defaultSubmitUrl = "https://tandra.studio/gallery/submit";

}  // namespace

QString galleryStudioVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(TANDRA_STUDIO_VERSION) : version;
}

QString hardwareCheckKey(const QString& id, const QString& version) {
    return id + QLatin1Char('@') + (version.isEmpty() ? QStringLiteral("installed") : version);
}

bool readShowBetas() {
    QSettings settings;
    const QVariant stored = settings.value(QStringLiteral("gallery/show_beta"));
    return stored.isValid() ? stored.toBool() : gallery::isBetaVersion(galleryStudioVersion());
}

void saveShowBetas(bool on) {
    QSettings().setValue(QStringLiteral("gallery/show_beta"), on);
}

GalleryDialog::GalleryDialog(GalleryServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    setWindowTitle(tr("Gallery"));
    setObjectName(QStringLiteral("Gallery"));
    resize(1280, 840);
    setMinimumSize(900, 600);
    configureGallery(services_.galleryRequest);
    showBetas_ = readShowBetas();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("GallerySidebar"));
    sidebar->setAttribute(Qt::WA_StyledBackground);
    sidebar->setFixedWidth(236);
    auto* side = new QVBoxLayout(sidebar);
    side->setContentsMargins(16, 22, 16, 18);
    side->setSpacing(2);
    QLabel* heading = makeLabel(tr("Gallery"), QStringLiteral("GalleryHeading"), false);
    setLabelFont(heading, themeNumber("font.size.title") * 1.25, themeNumber("font.weight.semibold"));
    heading->setContentsMargins(10, 0, 0, 0);
    side->addWidget(heading);
    QLabel* caption = makeLabel(tr("Made for Tandra"), QStringLiteral("Caption"), false);
    caption->setContentsMargins(10, 0, 0, 14);
    side->addWidget(caption);
    auto* group = new QButtonGroup(this);
    for (const QString& key : sectionKeys()) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("GalleryNav"));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(ThemeManager::instance().icon(gallery::categoryIcon(key)));
        button->setIconSize(QSize(18, 18));
        button->setText(gallery::categoryTitle(key));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(themeNumber("metric.control-height") + 8);
        group->addButton(button);
        navButtons_.insert(key, button);
        connect(button, &QToolButton::clicked, this, [this, key] { showSection(key); });
        side->addWidget(button);
    }
    side->addSpacing(14);
    side->addStretch();

    QFrame* submit = sectionFrame();
    auto* box = new QVBoxLayout(submit);
    box->setContentsMargins(14, 14, 14, 14);
    box->setSpacing(6);
    box->addWidget(iconLabel(QStringLiteral("upload"), true, 20, false));
    QLabel* yours = makeLabel(tr("Submit yours"), {}, true);
    setLabelFont(yours, themeNumber("font.size.body"), themeNumber("font.weight.semibold"));
    box->addWidget(yours);
    box->addWidget(makeLabel(tr("Made a theme, preset or extension? We try every submission."),
                             QStringLiteral("Caption"), true));
    auto* submitButton = new QPushButton(tr("Submit to the gallery\u2026"));
    submitButton->setObjectName(QStringLiteral("GallerySubmit"));
    submitButton->setProperty("variant", QStringLiteral("primary"));
    connect(submitButton, &QPushButton::clicked, this, [this] {
        if (services_.showDeveloper) {
            services_.showDeveloper(this, {});
        }
    });
    box->addWidget(submitButton);
    auto* guide = new QPushButton(ThemeManager::instance().icon(QStringLiteral("external-link"), true),
                                  tr("Developer guide"));
    guide->setObjectName(QStringLiteral("LinkButton"));
    guide->setCursor(Qt::PointingHandCursor);
    guide->setLayoutDirection(Qt::RightToLeft);
    guide->setToolTip(tr("Opens the developer guide in your web browser"));
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, guide, [guide] {
        guide->setIcon(ThemeManager::instance().icon(QStringLiteral("external-link"), true));
    });
    connect(guide, &QPushButton::clicked, this, [this] {
        const QString url = index_.value("submit_url").toString();
        if (services_.openUrl) {
            services_.openUrl(url.isEmpty() ? QString::fromLatin1(defaultSubmitUrl) : url);
        }
    });
    box->addWidget(guide, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    side->addWidget(submit);
    layout->addWidget(sidebar);

    pageStack_ = new QStackedWidget;
    pageStack_->setObjectName(QStringLiteral("GalleryStack"));
    layout->addWidget(pageStack_, 1);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &GalleryDialog::refreshNavIcons);

    reloadInstalledPlugins();
    startLoading();
    showSection(currentSection_);
}

GalleryDialog::~GalleryDialog() {
    closed_->store(true);
}

gallery::GalleryFacts GalleryDialog::facts() const {
    gallery::GalleryFacts facts;
    facts.index = index_;
    facts.installedPlugins = installedPlugins_;
    facts.showBetas = showBetas_;
    facts.studio = galleryStudioVersion();
    if (services_.themeFiles) {
        facts.themes = services_.themeFiles();
    }
    if (services_.themeInUse) {
        facts.themeInUse = services_.themeInUse();
    }
    QSettings settings;
    facts.records = gallery::installedRecords(settings);
    return facts;
}

QWidget* GalleryDialog::currentPage() const {
    return pageStack_->currentWidget();
}

void GalleryDialog::showSection(const QString& key) {
    currentSection_ = navButtons_.contains(key) ? key : QStringLiteral("discover");
    currentItemId_.clear();
    currentPublisher_ = {};
    backPublisher_ = {};
    navButtons_.value(currentSection_)->setChecked(true);
    rebuild();
    scrollToTop();
}

void GalleryDialog::openItem(const QString& id) {
    if (gallery::itemById(index_, id).isEmpty()) {
        return;
    }
    if (currentItemId_.isEmpty()) {
        backPublisher_ = currentPublisher_;
    }
    currentItemId_ = id;
    rebuild();
    scrollToTop();
}

void GalleryDialog::openPublisher(const QJsonObject& publisher) {
    currentPublisher_ = GalleryPages::publisherRecord(*this, publisher);
    currentItemId_.clear();
    backPublisher_ = {};
    rebuild();
    scrollToTop();
}

void GalleryDialog::scrollToTop() {
    if (auto* scroll = qobject_cast<QScrollArea*>(currentPage())) {
        QTimer::singleShot(0, scroll, [scroll] { scroll->verticalScrollBar()->setValue(0); });
    }
}

QScrollArea* GalleryDialog::buildPage() {
    if (!currentItemId_.isEmpty() && !gallery::itemById(index_, currentItemId_).isEmpty()) {
        return GalleryPages::buildDetail(*this, gallery::itemById(index_, currentItemId_));
    }
    if (!currentPublisher_.isEmpty()) {
        return GalleryPages::buildPublisher(*this);
    }
    if (currentSection_ == QLatin1String("discover")) {
        return GalleryPages::buildDiscover(*this);
    }
    return GalleryPages::buildCategory(*this, currentSection_);
}

void GalleryDialog::rebuild() {
    int position = 0;
    if (auto* shown = qobject_cast<QScrollArea*>(currentPage())) {
        position = shown->verticalScrollBar()->value();
    }
    while (pageStack_->count() > 0) {
        QWidget* old = pageStack_->widget(0);
        pageStack_->removeWidget(old);
        old->deleteLater();
    }
    QScrollArea* page = buildPage();
    pageStack_->addWidget(page);
    pageStack_->setCurrentWidget(page);
    QTimer::singleShot(0, page, [page, position] { page->verticalScrollBar()->setValue(position); });
}

void GalleryDialog::refreshNavIcons() {
    for (auto it = navButtons_.cbegin(); it != navButtons_.cend(); ++it) {
        it.value()->setIcon(ThemeManager::instance().icon(gallery::categoryIcon(it.key())));
    }
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

void GalleryDialog::setSearch(const QString& text) {
    searchText_ = text;
    if (searchField_) {
        searchField_->setText(text);
    }
    rebuild();
}

void GalleryDialog::setThemeFilter(int value) {
    themeFilter_ = value;
    rebuild();
}

void GalleryDialog::setSort(int value) {
    sortOrder_ = value;
    if (sortBox_) {
        sortBox_->setCurrentIndex(value == 1 ? 1 : 0);
    }
    rebuild();
}

void GalleryDialog::delayedSearch() {
    const bool focused = searchField_ && searchField_->hasFocus();
    const int cursor = searchField_ ? searchField_->cursorPosition() : -1;
    rebuild();
    if (focused && searchField_) {
        searchField_->setFocus(Qt::OtherFocusReason);
        searchField_->setCursorPosition(cursor);
    }
}

// Loading the index.

void GalleryDialog::startLoading() {
    const QJsonValue cached = services_.galleryRequest(QJsonObject{{"op", "cached"}}).value("index");
    if (cached.isObject()) {
        applyIndex(cached.toObject(), {});
    } else {
        loadState_ = QStringLiteral("loading");
        rebuild();
    }
    auto request = services_.galleryRequest;
    services_.offThread(this, [request] { return request(QJsonObject{{"op", "refresh"}}); },
                        [this](const QJsonObject& reply) { onRefreshReply(reply); });
}

void GalleryDialog::onRefreshReply(const QJsonObject& reply) {
    if (reply.value("ok").toBool()) {
        loadState_ = QStringLiteral("ok");
        applyIndex(reply.value("index").toObject(), {});
        return;
    }
    loadState_ = QStringLiteral("error");
    if (reply.value("index").isObject()) {
        applyIndex(reply.value("index").toObject(),
                   tr("Couldn't reach the gallery just now, so this is what Studio saw last. %1")
                       .arg(reply.value("error").toString()));
    } else {
        loadMessage_ = reply.value("error").toString();
        rebuild();
    }
}

void GalleryDialog::retry() {
    loadState_ = QStringLiteral("loading");
    loadMessage_.clear();
    rebuild();
    auto request = services_.galleryRequest;
    services_.offThread(this, [request] { return request(QJsonObject{{"op", "refresh"}}); },
                        [this](const QJsonObject& reply) { onRetryReply(reply); });
}

void GalleryDialog::onRetryReply(const QJsonObject& reply) {
    if (reply.value("ok").toBool()) {
        applyIndex(reply.value("index").toObject(), {});
        return;
    }
    loadState_ = QStringLiteral("error");
    loadMessage_ = reply.value("error").toString();
    rebuild();
}

void GalleryDialog::applyIndex(const QJsonObject& newIndex, const QString& message) {
    const bool changed = index_.isEmpty() ||
                         newIndex.value("sequence").toInt(-2) != index_.value("sequence").toInt(-1);
    index_ = newIndex;
    loadMessage_ = message;
    if (changed) {
        queuePreviews();
    }
    updatePluginBadge();
    rebuild();
    emit indexChanged();
}

void GalleryDialog::reloadInstalledPlugins() {
    installedPlugins_ = gallery::installedPluginVersions(services_.pluginRequest);
}

void GalleryDialog::updatePluginBadge() {
    const int count = static_cast<int>(
        gallery::pluginUpdates(index_, installedPlugins_, galleryStudioVersion()).size());
    if (QToolButton* button = navButtons_.value(QStringLiteral("plugins"))) {
        button->setText(gallery::pluginsLabel(count));
        button->setToolTip(gallery::pluginsTooltip(count));
    }
    emit pluginUpdatesChanged(count);
}

void GalleryDialog::toast(const QString& text, int msec) const {
    if (services_.toast) {
        services_.toast(text, msec);
    }
}

}  // namespace tandra

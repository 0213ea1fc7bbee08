#include "theme/theme_manager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLayout>
#include <QMetaMethod>
#include <QPixmap>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

#include "diagnostics/file_watch/file_watch.h"
#include "diagnostics/session_log.h"
#include "icons/icon_set.h"
#include "theme/accent/system_accent.h"
#include "theme/engine/built_in_themes.h"
#include "theme/sheet/style_sheet_template.h"
#include "theme/style_usage.h"
#include "theme/core_theme_bundles.h"
#include "theme/theme_bundles.h"
#include "theme/theme_crossfade.h"
#include "theme/theme_tokens.h"

static void initialiseSheetResources() {
    Q_INIT_RESOURCE(qss);
}

namespace tandra {
namespace {

const QString kDefaultTheme = QStringLiteral("studio-dark");
const QString kThemeSetting = QStringLiteral("appearance/theme");
const QString kAccentSetting = QStringLiteral("appearance/systemAccent");
// The largest picture file a theme may bring; a bigger one is not decoded.
constexpr qint64 kLargestPicture = 20LL * 1024 * 1024;

// A number as icon file names and strokes write it: at most six significant digits, no
// trailing zeros.
QString shortNumber(double value) {
    return QString::number(value, 'g', 6);
}

// An icon of the sheet, written whole under another name and then put in place, so the path never
// holds part of one. Not flushed to the disk first, as a save file is: on a busy disk that wait held
// a colour drag's preview for a quarter of a second per new colour, and a file an outage left empty
// is written again (an empty file counts as none).
void writeIconFile(const QString& path, const QByteArray& bytes) {
    QFile part(path + QStringLiteral(".part"));
    const bool written = part.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         part.write(bytes) == bytes.size();
    part.close();
    if (!written || (QFileInfo::exists(path) && !QFile::remove(path)) || !part.rename(path)) {
        part.remove();
    }
}

bool isFusion(const QStyle* style) {
    return style != nullptr && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

// Whether the application draws with Fusion. While a style sheet is in effect the application's
// style is the sheet's own wrapper, nameless, which holds the style it draws over as a child:
// taking the wrapper for another style would set Fusion again on every apply, one more restyle of
// every widget.
bool runsOnFusion() {
    const QStyle* style = QApplication::style();
    if (isFusion(style)) {
        return true;
    }
    if (style == nullptr || !style->inherits("QStyleSheetStyle")) {
        return false;
    }
    const QList<QStyle*> under = style->findChildren<QStyle*>(Qt::FindDirectChildrenOnly);
    return std::any_of(under.cbegin(), under.cend(), isFusion);
}

}  // namespace

const QString& styleSheetTemplate() {
    static const QString text = [] {
        initialiseSheetResources();
        QFile file(QStringLiteral(":/qss/studio.qss"));
        if (!file.open(QIODevice::ReadOnly)) {
            return QString();
        }
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

QPalette paletteFromTheme(const Theme& theme) {
    QPalette palette;
    const struct {
        QPalette::ColorRole role;
        const char* token;
    } roles[] = {
        {QPalette::Window, "color.window"},
        {QPalette::WindowText, "color.text"},
        {QPalette::Base, "color.surface.raised"},
        {QPalette::AlternateBase, "color.surface"},
        {QPalette::Text, "color.text"},
        {QPalette::PlaceholderText, "color.text.tertiary"},
        {QPalette::Button, "color.surface.raised"},
        {QPalette::ButtonText, "color.text"},
        {QPalette::Highlight, "color.accent"},
        {QPalette::HighlightedText, "color.accent.text"},
        {QPalette::ToolTipBase, "color.tooltip"},
        {QPalette::ToolTipText, "color.tooltip.text"},
        {QPalette::Link, "color.accent.strong"},
        {QPalette::Mid, "color.border.strong"},
        {QPalette::Dark, "color.surface.sunken"},
    };
    for (const auto& each : roles) {
        palette.setBrush(each.role, QBrush(theme.color(QLatin1String(each.token))));
    }
    const QColor disabled = theme.color(QStringLiteral("color.text.disabled"));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setBrush(QPalette::Disabled, role, QBrush(disabled));
    }
    return palette;
}

QFont themeFont(const Theme& theme) {
    QFont font(resolveFontFamily(theme.string(QStringLiteral("font.family"))));
    font.setPixelSize(std::max(1, theme.number(QStringLiteral("font.size.body"))));
    font.setWeight(static_cast<QFont::Weight>(
        std::clamp(theme.number(QStringLiteral("font.weight.regular")), 1, 1000)));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

bool onlyColorsDiffer(const Theme& a, const Theme& b) {
    if (a.tokens.size() != b.tokens.size()) {
        return false;
    }
    for (auto it = b.tokens.cbegin(); it != b.tokens.cend(); ++it) {
        const auto found = a.tokens.constFind(it.key());
        if (found == a.tokens.cend()) {
            return false;
        }
        if (*found == it.value()) {
            continue;
        }
        if (found->typeId() != QMetaType::QColor || it.value().typeId() != QMetaType::QColor) {
            return false;
        }
    }
    return true;
}

ThemeManager& ThemeManager::instance() {
    static ThemeManager manager;
    return manager;
}

ThemeManager::ThemeManager() {
    // Until the start-up applies the saved theme, windows made early (and tests that never apply
    // one) draw with the built-in dark theme.
    for (const ThemeSummary& theme : builtInThemes()) {
        if (!paths_.contains(theme.id)) {
            paths_.insert(theme.id, theme.path);
            available_.append(theme);
        }
    }
    const ThemeLoadResult loaded = ThemeLoader(paths_).load(kDefaultTheme);
    current_ = loaded.theme;
}

QString ThemeManager::userThemesDir() {
    return sessionlog::dataFolder() + QStringLiteral("/themes");
}

QString ThemeManager::iconCacheDir() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/theme-icons");
}

void ThemeManager::init() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    installCoreThemeBundles();
    QDir().mkpath(userThemesDir());
    followSystemAccent_ = QSettings().value(kAccentSetting, false).toBool();
    SystemAccent* accent = SystemAccent::instance();
    connect(accent, &SystemAccent::changed, this, [this] {
        if (followSystemAccent_ && !current_.id.isEmpty()) {
            apply(current_.id);
        }
    });
    accent->start();
    applySaved();
}

void ThemeManager::addTheme(const QString& path, bool builtIn) {
    ThemeSummary header;
    QString error;
    if (!readThemeHeader(path, header, error)) {
        if (!builtIn) {
            emit themeError(error);
        }
        return;
    }
    header.builtIn = builtIn;
    if (!paths_.contains(header.id)) {
        paths_.insert(header.id, path);
        available_.append(header);
        return;
    }
    if (!builtIn) {
        emit themeError(QStringLiteral("%1: id \"%2\" is already used by another theme").arg(path, header.id));
    }
}

void ThemeManager::rescan() {
    available_.clear();
    paths_.clear();
    for (const ThemeSummary& theme : builtInThemes()) {
        addTheme(theme.path, true);
    }
    const QString folder = userThemesDir();
    const QDir dir(folder);
    const QDir::SortFlags byName = QDir::Name;
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, byName)) {
        addTheme(folder + QLatin1Char('/') + name, false);
    }
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, byName)) {
        if (name.startsWith(QLatin1Char('.'))) {
            continue;
        }
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral("/theme.json");
        if (QFileInfo::exists(path)) {
            addTheme(path, false);
        }
    }
    for (const QString& name : dir.entryList({QStringLiteral("*.tandratheme")}, QDir::Files, byName)) {
        const QString path = folder + QLatin1Char('/') + name;
        if (announcedBundles_.contains(path)) {
            continue;
        }
        announcedBundles_.insert(path);
        announceBundle(path);
    }
    rewatch();
    emit availableChanged();
}

void ThemeManager::announceBundle(const QString& path) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&ThemeManager::bundleDropped))) {
        unheardBundles_.append(path);
        return;
    }
    QTimer::singleShot(0, this, [this, path] { emit bundleDropped(path); });
}

void ThemeManager::connectNotify(const QMetaMethod& signal) {
    QObject::connectNotify(signal);
    if (signal != QMetaMethod::fromSignal(&ThemeManager::bundleDropped)) {
        return;
    }
    for (const QString& path : std::exchange(unheardBundles_, {})) {
        QTimer::singleShot(0, this, [this, path] { emit bundleDropped(path); });
    }
}

void ThemeManager::rewatch() {
    FileWatch* watch = FileWatch::instance();
    watch->unwatch(this, QString());
    const auto changed = [this](const QString&) {
        if (rescanTimer_ == nullptr) {
            rescanTimer_ = new QTimer(this);
            rescanTimer_->setSingleShot(true);
            rescanTimer_->setInterval(150);
            connect(rescanTimer_, &QTimer::timeout, this, &ThemeManager::onRescanTimer);
        }
        rescanTimer_->start();
    };
    watch->watch(this, userThemesDir(), changed);
    for (const ThemeSummary& theme : available_) {
        if (!theme.builtIn && QFileInfo::exists(theme.path)) {
            watch->watch(this, theme.path, changed);
        }
    }
}

void ThemeManager::onRescanTimer() {
    rescan();
    if (drafts_.contains(current_.id)) {
        return;
    }
    apply(current_.id.isEmpty() ? kDefaultTheme : current_.id);
}

void ThemeManager::loadThemeFonts(const Theme& theme) {
    if (theme.builtIn || QFileInfo(theme.path).fileName() != QLatin1String("theme.json")) {
        return;
    }
    const QDir fonts(QFileInfo(theme.path).path() + QStringLiteral("/fonts"));
    for (const QFileInfo& file :
         fonts.entryInfoList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name)) {
        const QString path = file.absoluteFilePath();
        if (loadedFonts_.contains(path)) {
            continue;
        }
        loadedFonts_.insert(path);
        if (QFontDatabase::addApplicationFont(path) < 0) {
            emit themeWarnings({QStringLiteral("%1: this font couldn't be loaded").arg(file.fileName())});
        }
    }
}

QIcon ThemeManager::themeIcon(const QString& id) {
    const QString path = paths_.value(id);
    if (path.endsWith(QLatin1String(".tandratheme"))) {
        // Each bundle is read once per process for its icon; one without stays without.
        if (!bundleIcons_.contains(id)) {
            QFile file(path);
            const QImage picture = file.open(QIODevice::ReadOnly) ? readThemeBundleIcon(file.readAll()) : QImage();
            bundleIcons_.insert(id, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
        }
        return bundleIcons_.value(id);
    }
    const QFileInfo file(path);
    if (file.fileName() != QLatin1String("theme.json")) {
        return {};
    }
    const QFileInfo picture(file.path() + QStringLiteral("/icon.png"));
    if (!picture.isFile() || picture.size() > kLargestPicture) {
        return {};
    }
    // Decoded at the largest size a theme list shows, never whole.
    QImageReader reader(picture.filePath());
    const QSize full = reader.size();
    const QSize shown(256, 256);
    if (full.isValid() && (full.width() > shown.width() || full.height() > shown.height())) {
        reader.setScaledSize(full.scaled(shown, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    return QIcon(QPixmap::fromImage(image));
}

void ThemeManager::resetPerformanceCounters() {
    appliesDone_ = 0;
    lastApplyMs_ = -1;
    longestApplyMs_ = -1;
    previewsDone_ = 0;
    longestPreviewMs_ = -1;
    longestTurnMs_ = -1;
    previewsInTurns_ = 0;
    partsRestyled_ = 0;
}

ThemeLoader ThemeManager::loader() const {
    ThemeLoader loader(paths_);
    for (auto it = drafts_.cbegin(); it != drafts_.cend(); ++it) {
        loader.setOverride(it.key(), it.value());
    }
    if (followSystemAccent_) {
        loader.systemAccent = SystemAccent::instance()->color();
    }
    return loader;
}

ThemeLoadResult ThemeManager::load(const QString& id, const QByteArray& draft) const {
    ThemeLoader themes = loader();
    if (!draft.isEmpty()) {
        themes.setOverride(id, draft);
    }
    return themes.load(id);
}

void ThemeManager::setFollowSystemAccent(bool on) {
    if (on == followSystemAccent_) {
        return;
    }
    followSystemAccent_ = on;
    QSettings().setValue(kAccentSetting, on);
    apply(current_.id.isEmpty() ? kDefaultTheme : current_.id);
}

QString ThemeManager::styleSheetFor(const Theme& theme, QString& error) {
    const QString& sheetTemplate = styleSheetTemplate();
    if (sheetTemplate.isEmpty()) {
        error = QStringLiteral("stylesheet template missing from the build");
        return {};
    }
    QString sheet = sheetTemplate;
    static const QRegularExpression iconPlaceholder(
        QStringLiteral(R"(\{\{icon:([a-z0-9\-]+):([a-z0-9.\-]+)\}\})"));
    const QString folder = iconCacheDir();
    if (iconFiles_.isEmpty() || folder != iconFolder_) {
        QDir().mkpath(folder);
        iconFolder_ = folder;
    }
    const double stroke = theme.numberF(QStringLiteral("icon.stroke"));
    for (auto it = iconPlaceholder.globalMatch(sheetTemplate); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        const QString token = match.captured(2);
        const auto found = theme.tokens.constFind(token);
        const QByteArray svg = iconSvg(name);
        if (found == theme.tokens.cend() || found->typeId() != QMetaType::QColor || svg.isEmpty()) {
            error = QStringLiteral("stylesheet icon \"%1\" with color \"%2\" can't be rendered").arg(name, token);
            return {};
        }
        const QColor colour = found->value<QColor>();
        QByteArray bytes = svg;
        bytes.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
        bytes.replace("stroke-width=\"2\"",
                      QStringLiteral("stroke-width=\"%1\"").arg(shortNumber(stroke * 1.4)).toLatin1());
        const QString path = QStringLiteral("%1/%2-%3-s%4.svg")
                                 .arg(folder, name, colour.name(QColor::HexArgb).mid(1),
                                      shortNumber(stroke));
        if (!iconFiles_.contains(path)) {
            if (QFileInfo(path).size() == 0) {
                writeIconFile(path, bytes);
            }
            iconFiles_.insert(path);
        }
        sheet.replace(match.captured(0), path);
    }
    return fillStyleSheetTemplate(theme, sheet, error);
}

void ThemeManager::takeBackPreviewStyling() {
    for (const QPointer<QWidget>& styled : std::as_const(previewStyled_)) {
        if (styled && !styled->styleSheet().isEmpty()) {
            styled->setStyleSheet(QString());
        }
    }
    previewStyled_.clear();
    if (previewWithin_ && !previewWithin_->styleSheet().isEmpty()) {
        previewWithin_->setStyleSheet(QString());
    }
}

void ThemeManager::putOnApplication(const QString& sheet) {
    // The sheet is written for the Fusion style (the start-up sets it too).
    if (!runsOnFusion()) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    if (!appliedStyleSheet_.isEmpty()) {
        qApp->setStyleSheet(QString());
    }
    qApp->setStyleSheet(sheet);
    appliedStyleSheet_ = sheet;
    putFontAndPalette();
}

void ThemeManager::putFontAndPalette() {
    const QFont font = themeFont(current_);
    if (font != QApplication::font()) {
        QApplication::setFont(font);
    }
    QApplication::setPalette(paletteFromTheme(current_));
}

bool ThemeManager::apply(const QString& id) {
    QElapsedTimer total;
    total.start();
    QElapsedTimer phase;
    phase.start();
    ThemeLoadResult loaded = load(id);
    if (!loaded.ok) {
        emit themeError(QStringLiteral("Couldn't apply theme \"%1\":\n%2")
                            .arg(id, loaded.errors.join(QLatin1Char('\n'))));
        return false;
    }
    const qint64 loadMs = phase.restart();
    QString error;
    const QString sheet = styleSheetFor(loaded.theme, error);
    if (!error.isEmpty()) {
        emit themeError(error);
        return false;
    }
    const qint64 sheetMs = phase.restart();
    const Theme& theme = loaded.theme;
    if (sheet == appliedStyleSheet_ && applied_.tokens == theme.tokens && current_.tokens == theme.tokens) {
        const bool unchanged = applied_.id == theme.id && applied_.name == theme.name;
        current_ = theme;
        applied_ = theme;
        if (!unchanged) {
            lastChangeColorsOnly_ = true;
            QSettings settings;
            if (settings.value(kThemeSetting).toString() != id) {
                settings.setValue(kThemeSetting, id);
            }
            emit themeChanged();
            ThemeTokens::instance().setTheme(current_);
        }
        qInfo().noquote() << "[perf]"
                          << QStringLiteral("theme apply \"%1\" whole app: %2, %3 ms")
                                 .arg(id,
                                      unchanged ? QStringLiteral("unchanged")
                                                : QStringLiteral("same look, nothing restyled"))
                                 .arg(total.elapsed());
        return true;
    }
    lastChangeColorsOnly_ = !appliedStyleSheet_.isEmpty() && onlyColorsDiffer(applied_, theme);
    if (!appliedStyleSheet_.isEmpty() && !reduceMotion()) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = window->windowType();
            if (window->isVisible() && type != Qt::ToolTip && type != Qt::Popup) {
                ThemeCrossfadeOverlay::start(window, 500);
            }
        }
    }
    current_ = theme;
    applied_ = theme;
    previewBase_ = theme;
    previewBaseSheet_ = sheet;
    loadThemeFonts(current_);
    ++generation_;
    takeBackPreviewStyling();
    if (!runsOnFusion()) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    if (!appliedStyleSheet_.isEmpty()) {
        qApp->setStyleSheet(QString());
    }
    qApp->setStyleSheet(sheet);
    appliedStyleSheet_ = sheet;
    const qint64 restyleMs = phase.restart();
    putFontAndPalette();
    const qint64 paletteMs = phase.restart();
    QSettings settings;
    if (settings.value(kThemeSetting).toString() != id) {
        settings.setValue(kThemeSetting, id);
    }
    if (!loaded.warnings.isEmpty()) {
        emit themeWarnings(loaded.warnings);
    }
    emit themeChanged();
    const qint64 panelsMs = phase.restart();
    ThemeTokens::instance().setTheme(current_);
    const qint64 extensionsMs = phase.restart();
    ++appliesDone_;
    lastApplyMs_ = total.elapsed();
    longestApplyMs_ = std::max(longestApplyMs_, lastApplyMs_);
    qInfo().noquote() << "[perf]"
                      << QStringLiteral("theme apply \"%1\" whole app: %2 ms (load %3, stylesheet %4, "
                                        "restyle %5, palette+font %6, panels %7%8, extensions %9) over %10 widgets")
                             .arg(id)
                             .arg(lastApplyMs_)
                             .arg(loadMs)
                             .arg(sheetMs)
                             .arg(restyleMs)
                             .arg(paletteMs)
                             .arg(panelsMs)
                             .arg(lastChangeColorsOnly_ ? QStringLiteral(" colors only") : QString())
                             .arg(extensionsMs)
                             .arg(QApplication::allWidgets().size());
    return true;
}

bool ThemeManager::applyDraft(const QString& id, const QByteArray& text) {
    drafts_.insert(id, text);
    return apply(id);
}

void ThemeManager::clearDraft(const QString& id) {
    drafts_.remove(id);
    QDir(iconCacheDir()).removeRecursively();
    iconFiles_.clear();
}

// One colours-only preview spread over turns of the event loop.
struct ThemeManager::PreviewJob {
    QString id;
    QString sheet;
    // The sheet's rules: each part takes those that can select a widget in it.
    SheetRules rules;
    QPalette palette;
    QList<QPointer<QWidget>> parts;
    QPointer<QWidget> within;
    bool colorsOnly = true;
    int turns = 0;
    qint64 longestMs = 0;
    qint64 busyMs = 0;
    QElapsedTimer sinceEdit;
};

namespace {

// Every token whose value differs between the two themes, or that only one of them has.
QSet<QString> changedTokens(const Theme& base, const Theme& next) {
    QSet<QString> changed;
    for (auto it = next.tokens.cbegin(); it != next.tokens.cend(); ++it) {
        const auto found = base.tokens.constFind(it.key());
        if (found == base.tokens.cend() || *found != it.value()) {
            changed.insert(it.key());
        }
    }
    for (auto it = base.tokens.cbegin(); it != base.tokens.cend(); ++it) {
        if (!next.tokens.contains(it.key())) {
            changed.insert(it.key());
        }
    }
    return changed;
}

QList<QWidget*> childWidgets(const QWidget* widget) {
    return widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// The number of widgets in the widget's subtree, remembered for one preview.
int widgetWeight(QWidget* widget, QHash<QWidget*, int>& weights) {
    if (const auto found = weights.constFind(widget); found != weights.cend()) {
        return *found;
    }
    int weight = 1;
    for (QWidget* child : childWidgets(widget)) {
        weight += widgetWeight(child, weights);
    }
    weights.insert(widget, weight);
    return weight;
}

// The parts a colours-only preview restyles one by one; false when it must be done at once. An own
// sheet that is the one the changed tokens are counted from (`baseSheet`, the preview area's after
// a preview done at once) differs from `sheet` in those tokens only.
bool splitIntoParts(QWidget* widget, int small, int large, const QString& sheet,
                    const QString& baseSheet, const QSet<QString>& changed,
                    QHash<QWidget*, int>& weights, QList<QPointer<QWidget>>& parts) {
    const int weight = widgetWeight(widget, weights);
    if (weight <= small) {
        parts.append(widget);
        return true;
    }
    const QString own = widget->styleSheet();
    const bool ownSheet = !own.isEmpty() && own != sheet && own != baseSheet;
    const bool needs = ownSheet || qobject_cast<QAbstractItemView*>(widget) != nullptr ||
                       tokensUsedBy(widget).intersects(changed);
    if (!needs) {
        for (QWidget* child : childWidgets(widget)) {
            if (!splitIntoParts(child, small, large, sheet, baseSheet, changed, weights, parts)) {
                return false;
            }
        }
        return true;
    }
    if (weight > large) {
        return false;
    }
    parts.append(widget);
    return true;
}

}  // namespace

bool ThemeManager::previewDraft(const QString& id, const QByteArray& text, QWidget* within) {
    QElapsedTimer clock;
    clock.start();
    drafts_.insert(id, text);
    if (within == nullptr) {
        return false;
    }
    const ThemeLoadResult loaded = loader().load(id);
    if (!loaded.ok) {
        emit themeError(QStringLiteral("Couldn't apply theme \"%1\":\n%2")
                            .arg(id, loaded.errors.join(QLatin1Char('\n'))));
        return false;
    }
    QString error;
    const QString sheet = styleSheetFor(loaded.theme, error);
    if (!error.isEmpty()) {
        emit themeError(error);
        return false;
    }
    const bool colorsOnly = onlyColorsDiffer(current_, loaded.theme);
    if (within != previewWithin_) {
        previewWithin_ = within;
        previewBase_ = applied_;
        previewBaseSheet_ = appliedStyleSheet_;
        previewStyled_.clear();
    }
    current_ = loaded.theme;
    loadThemeFonts(current_);
    const QPalette palette = paletteFromTheme(current_);
    const QSet<QString> changed = changedTokens(previewBase_, current_);
    QHash<QWidget*, int> weights;
    QList<QPointer<QWidget>> parts;
    if (!colorsOnly ||
        !splitIntoParts(within, 24, 160, sheet, previewBaseSheet_, changed, weights, parts)) {
        ++generation_;
        restylePreviewAtOnce(id, sheet, palette, within, colorsOnly, clock.elapsed(), colorsOnly);
        return true;
    }
    const quint64 ticket = ++generation_;
    if (parts.size() <= 1) {
        restylePreviewAtOnce(id, sheet, palette, within, colorsOnly, clock.elapsed(), true);
        return true;
    }
    auto job = std::make_shared<PreviewJob>();
    job->id = id;
    job->sheet = sheet;
    job->rules = sheetRulesOf(sheet);
    job->palette = palette;
    job->within = within;
    job->longestMs = job->busyMs = clock.elapsed();
    job->sinceEdit.start();
    const qsizetype resume = nextPart_ ? parts.indexOf(nextPart_) : -1;
    if (resume > 0) {
        job->parts = parts.mid(resume) + parts.mid(0, resume);
    } else {
        job->parts = parts;
    }
    ++previewsInTurns_;
    longestTurnMs_ = std::max(longestTurnMs_, job->longestMs);
    QTimer::singleShot(0, this, [this, job, ticket] { runPreviewTurn(job, ticket); });
    return true;
}

void ThemeManager::restylePreviewAtOnce(const QString& id, const QString& sheet, const QPalette& palette,
                                        QWidget* within, bool colorsOnly, qint64 startedMs, bool largePart) {
    QElapsedTimer clock;
    clock.start();
    for (const QPointer<QWidget>& styled : std::as_const(previewStyled_)) {
        if (styled && !styled->styleSheet().isEmpty()) {
            styled->setStyleSheet(QString());
        }
    }
    previewStyled_.clear();
    if (within->styleSheet() != sheet) {
        within->setStyleSheet(sheet);
    }
    if (within->palette() != palette) {
        within->setPalette(palette);
    }
    const QFont font = themeFont(current_);
    if (within->font() != font) {
        within->setFont(font);
    }
    previewBase_ = current_;
    previewBaseSheet_ = within->styleSheet();
    emit previewed(within, colorsOnly);
    const qint64 ms = startedMs + clock.elapsed();
    ++previewsDone_;
    longestPreviewMs_ = std::max(longestPreviewMs_, ms);
    longestTurnMs_ = std::max(longestTurnMs_, ms);
    qInfo().noquote() << "[perf]"
                      << QStringLiteral("theme preview \"%1\": %2 ms, all at once (%3)")
                             .arg(id)
                             .arg(ms)
                             .arg(largePart ? QStringLiteral("a large part's own look uses a changed color")
                                            : QStringLiteral("a size or font changed"));
}

void ThemeManager::runPreviewTurn(const std::shared_ptr<PreviewJob>& job, quint64 ticket) {
    if (generation_ != ticket || !job->within) {
        return;
    }
    QElapsedTimer turn;
    turn.start();
    while (!job->parts.isEmpty()) {
        if (turn.elapsed() >= 4) {
            break;
        }
        QWidget* first = job->parts.first();
        const int n = first != nullptr ? 1 + static_cast<int>(first->findChildren<QWidget*>().size()) : 0;
        if (turn.elapsed() >= 1 && n * msPerWidget_ + turn.elapsed() > 12) {
            break;
        }
        const QPointer<QWidget> part = job->parts.takeFirst();
        nextPart_ = job->parts.isEmpty() ? nullptr : job->parts.first();
        ++partsRestyled_;
        if (!part) {
            continue;
        }
        QElapsedTimer step;
        step.start();
        const QString partSheet = sheetFor(part, job->rules);
        if (part->styleSheet() == partSheet) {
            continue;
        }
        for (qsizetype i = previewStyled_.size() - 1; i >= 0; --i) {
            QWidget* styled = previewStyled_.at(i);
            if (styled != nullptr && styled != part && part->isAncestorOf(styled)) {
                if (!styled->styleSheet().isEmpty()) {
                    styled->setStyleSheet(QString());
                }
                previewStyled_.removeAt(i);
            }
        }
        if (part->palette() != job->palette) {
            part->setPalette(job->palette);
        }
        part->setStyleSheet(partSheet);
        if (!previewStyled_.contains(part)) {
            previewStyled_.append(part);
        }
        if (n > 8) {
            msPerWidget_ = msPerWidget_ * 0.8 + (static_cast<double>(step.nsecsElapsed()) / 1e6 / n) * 0.2;
        }
    }
    const qint64 busy = turn.elapsed();
    ++job->turns;
    job->longestMs = std::max(job->longestMs, busy);
    job->busyMs += busy;
    longestTurnMs_ = std::max(longestTurnMs_, busy);
    if (!job->parts.isEmpty()) {
        QTimer::singleShot(0, this, [this, job, ticket] { runPreviewTurn(job, ticket); });
        return;
    }
    QElapsedTimer finish;
    finish.start();
    emit previewed(job->within, job->colorsOnly);
    const qint64 f = finish.elapsed();
    ++previewsDone_;
    longestPreviewMs_ = std::max(longestPreviewMs_, job->busyMs + f);
    longestTurnMs_ = std::max(longestTurnMs_, f);
    qInfo().noquote() << "[perf]"
                      << QStringLiteral("theme preview \"%1\": %2 ms over %3 turns, longest %4 ms, done %5 ms after the edit")
                             .arg(job->id)
                             .arg(job->busyMs + f)
                             .arg(job->turns)
                             .arg(std::max(job->longestMs, f))
                             .arg(job->sinceEdit.elapsed());
}

QImage ThemeManager::renderInTheme(const Theme& theme, const std::function<QWidget*()>& make,
                                   const QSize& size, double dpr) {
    QString error;
    const QString sheet = styleSheetFor(theme, error);
    if (!error.isEmpty() || !make) {
        return {};
    }
    const Theme kept = current_;
    current_ = theme;
    QWidget* widget = make();
    if (widget == nullptr) {
        current_ = kept;
        return {};
    }
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->setAttribute(Qt::WA_StyledBackground);
    const QPalette full = paletteFromTheme(theme);
    QPalette palette;
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::AlternateBase, QPalette::Text,
          QPalette::PlaceholderText, QPalette::Button, QPalette::ButtonText, QPalette::Highlight,
          QPalette::HighlightedText}) {
        palette.setBrush(role, full.brush(QPalette::Active, role));
    }
    widget->setPalette(palette);
    widget->setFont(themeFont(theme));
    widget->setStyleSheet(sheet);
    widget->resize(size);
    widget->show();
    widget->ensurePolished();
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(widget, QEvent::LayoutRequest);
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            QCoreApplication::sendPostedEvents(child, QEvent::LayoutRequest);
        }
        if (widget->layout() != nullptr) {
            widget->layout()->activate();
        }
    }
    QPixmap pixmap(static_cast<int>(std::lround(size.width() * dpr)),
                   static_cast<int>(std::lround(size.height() * dpr)));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(theme.color(QStringLiteral("color.window")));
    widget->render(&pixmap, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QImage picture = pixmap.toImage();
    widget->hide();
    delete widget;
    current_ = kept;
    return picture;
}

void ThemeManager::applySaved() {
    rescan();
    const QString saved = QSettings().value(kThemeSetting, kDefaultTheme).toString().trimmed();
    if (!apply(saved.isEmpty() ? kDefaultTheme : saved)) {
        apply(kDefaultTheme);
    }
}

void ThemeManager::applyToApplication() {
    QString error;
    const QString sheet = styleSheetFor(current_, error);
    if (!error.isEmpty()) {
        emit themeError(error);
        return;
    }
    putOnApplication(sheet);
    applied_ = current_;
    lastChangeColorsOnly_ = false;
    emit themeChanged();
}

void ThemeManager::setColours(const QHash<QString, QColor>& colours) {
    for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
        current_.tokens.insert(it.key(), it.value());
    }
    const bool before = lastChangeColorsOnly_;
    lastChangeColorsOnly_ = true;
    emit themeChanged();
    lastChangeColorsOnly_ = before;
}

void ThemeManager::onRestyle(QWidget* widget, std::function<void()> full, std::function<void()> colours) {
    if (widget == nullptr) {
        return;
    }
    if (!colours) {
        colours = full;
    }
    ThemeManager& theme = instance();
    connect(&theme, &ThemeManager::themeChanged, widget, [full, colours] {
        const std::function<void()>& run = instance().lastChangeColorsOnly_ ? colours : full;
        if (run) {
            run();
        }
    });
    connect(&theme, &ThemeManager::previewed, widget,
            [widget, full = std::move(full), colours = std::move(colours)](QWidget* within, bool colorsOnly) {
                if (within == nullptr || (within != widget && !within->isAncestorOf(widget))) {
                    return;
                }
                const std::function<void()>& run = colorsOnly ? colours : full;
                if (run) {
                    run();
                }
            });
}

}  // namespace tandra

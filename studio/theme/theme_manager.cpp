#include "theme/theme_manager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <utility>

#include "diagnostics/session_log.h"
#include "icons/icon_set.h"
#include "theme/accent/system_accent.h"
#include "theme/engine/built_in_themes.h"
#include "theme/sheet/style_sheet_template.h"

static void initialiseSheetResources() {
    Q_INIT_RESOURCE(qss);
}

namespace tandra {
namespace {

const QString kDefaultTheme = QStringLiteral("studio-dark");
const QString kThemeSetting = QStringLiteral("appearance/theme");
const QString kAccentSetting = QStringLiteral("appearance/systemAccent");

// A number as icon file names and strokes write it: at most six significant digits, no
// trailing zeros.
QString shortNumber(double value) {
    return QString::number(value, 'g', 6);
}

// The tokens an icon's modes are painted in, read from the theme in effect at each paint.
IconColours themeColours(QString normal, QString active) {
    return [normal = std::move(normal), active = std::move(active)](QIcon::Mode mode) {
        const ThemeManager& theme = ThemeManager::instance();
        switch (mode) {
            case QIcon::Disabled:
                return theme.color(QStringLiteral("color.text.disabled"));
            case QIcon::Active:
            case QIcon::Selected:
                return theme.color(active);
            case QIcon::Normal:
                break;
        }
        return theme.color(normal);
    };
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
        QTimer::singleShot(0, this, [this, path] { emit bundleDropped(path); });
    }
    emit availableChanged();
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
            if (!QFileInfo::exists(path)) {
                QSaveFile file(path);
                if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
                    file.commit();
                }
            }
            iconFiles_.insert(path);
        }
        sheet.replace(match.captured(0), path);
    }
    return fillStyleSheetTemplate(theme, sheet, error);
}

void ThemeManager::putOnApplication(const QString& sheet) {
    if (!appliedStyleSheet_.isEmpty()) {
        qApp->setStyleSheet(QString());
    }
    qApp->setStyleSheet(sheet);
    appliedStyleSheet_ = sheet;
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
    current_ = theme;
    applied_ = theme;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    putOnApplication(sheet);
    const qint64 restyleMs = phase.restart();
    QSettings settings;
    if (settings.value(kThemeSetting).toString() != id) {
        settings.setValue(kThemeSetting, id);
    }
    if (!loaded.warnings.isEmpty()) {
        emit themeWarnings(loaded.warnings);
    }
    emit themeChanged();
    const qint64 panelsMs = phase.restart();
    ++appliesDone_;
    lastApplyMs_ = total.elapsed();
    longestApplyMs_ = std::max(longestApplyMs_, lastApplyMs_);
    qInfo().noquote() << "[perf]"
                      << QStringLiteral("theme apply \"%1\" whole app: %2 ms (load %3, stylesheet %4, "
                                        "restyle %5, panels %6%7) over %8 widgets")
                             .arg(id)
                             .arg(lastApplyMs_)
                             .arg(loadMs)
                             .arg(sheetMs)
                             .arg(restyleMs)
                             .arg(panelsMs)
                             .arg(lastChangeColorsOnly_ ? QStringLiteral(" colors only") : QString())
                             .arg(QApplication::allWidgets().size());
    return true;
}

bool ThemeManager::applyDraft(const QString& id, const QByteArray& text) {
    drafts_.insert(id, text);
    return apply(id);
}

void ThemeManager::clearDraft(const QString& id) {
    drafts_.remove(id);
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
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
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

QIcon ThemeManager::icon(const QString& name, bool accent) const {
    const QString strong = QStringLiteral("color.accent.strong");
    return colouredIcon(name, accent ? themeColours(strong, strong)
                                     : themeColours(QStringLiteral("color.text.secondary"),
                                                    QStringLiteral("color.text")));
}

QIcon ThemeManager::tintedIcon(const QString& name, const QString& token) const {
    return colouredIcon(name, themeColours(token, QStringLiteral("color.text")));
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

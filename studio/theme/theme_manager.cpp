#include "theme/theme_manager.h"

#include <QApplication>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QWidget>

#include <utility>

#include "icons/icon_set.h"

namespace tandra {

ThemeManager& ThemeManager::instance() {
    static ThemeManager* manager = new ThemeManager();
    return *manager;
}

QString ThemeManager::userThemesDir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/themes");
}

const LoadedTheme& ThemeManager::builtInTheme() {
    static const LoadedTheme theme = [] {
        LoadedTheme dark;
        dark.header.id = QStringLiteral("studio-dark");
        dark.header.name = QStringLiteral("Studio Dark");
        dark.header.appearance = QStringLiteral("dark");
        dark.header.builtIn = true;
        dark.colours = {
            {"color.window", QColor("#17181c")},
            {"color.panel", QColor("#1f2026")},
            {"color.text", QColor("#e6e6ea")},
            {"color.text.secondary", QColor("#a0a0a8")},  // icons at rest
            {"color.text.disabled", QColor("#7c7c86")},  // as disabled text reads
            {"color.muted", QColor("#a0a0a8")},
            {"color.accent", QColor("#e9c58b")},
            {"color.accent.text", QColor("#e9c58b")},
            {"color.live.text", QColor("#ff5a5f")},
            {"color.warning.text", QColor("#ffb020")},
            {"color.tooltip", QColor(40, 41, 48, 240)},
            {"color.tooltip.text", QColor("#f2f2f5")},
            {"color.canvas.back", QColor("#0d0e10")},
            {"color.text.tertiary", QColor("#7c7c86")},
            {"color.border", QColor("#2a2b31")},
            {"color.divider", QColor("#2a2b31")},
            {"color.accent.strong", QColor("#f3d7a6")},
            // What rows and cards sit on (the chat list, the pictures of rows made for remote
            // clients).
            {"color.surface", QColor("#1f2026")},
            // Popups over the window (the emote picker).
            {"color.surface.overlay", QColor("#26272e")},
            // Floating surfaces (the desktop notices' cards) and the state colours of their dots.
            {"color.surface.raised", QColor("#26272e")},
            // Wells below the panel: meter lamps at rest, band strips.
            {"color.surface.sunken", QColor("#0a0a0c")},
            {"color.border.strong", QColor("#3a3b44")},
            {"color.live", QColor("#ff5a5f")},
            {"color.danger", QColor("#f0524f")},
            {"color.success", QColor("#3ecf8e")},
            {"color.warning", QColor("#ffb020")},
            // The preview's editing marks.
            {"color.preview.backdrop", QColor("#0d0e10")},
            {"color.preview.canvas-edge", QColor("#3a3b44")},
            {"color.preview.selection", QColor("#e9c58b")},
            {"color.preview.handle", QColor("#1f2026")},
            {"color.preview.grid", QColor(255, 255, 255, 40)},
            {"color.preview.guide", QColor("#ff5ab4")},
        };
        dark.numbers = {{"radius.panel", 8}, {"metric.border", 1}};
        return dark;
    }();
    return theme;
}

void ThemeManager::rescan() {
    QStringList errors;
    available_ = listThemes({builtInTheme().header}, userThemesDir(), errors);
    for (const QString& error : errors) {
        emit themeError(error);
    }
    emit availableChanged();
}

bool ThemeManager::apply(const QString& id) {
    QHash<QString, QString> paths;
    for (const ThemeSummary& theme : available_) {
        if (!theme.builtIn) {
            paths.insert(theme.id, theme.path);
        }
    }
    ChainLoadResult loaded = loadTheme(id, paths, builtInTheme());
    if (!loaded.ok) {
        emit themeError(QStringLiteral("Couldn't apply theme \"%1\":\n%2")
                            .arg(id, loaded.errors.join(QLatin1Char('\n'))));
        return false;
    }
    LoadedTheme& theme = loaded.theme;
    const bool unchanged = appliedOnce_ && theme.header.id == current_.header.id &&
                           theme.header.name == current_.header.name &&
                           theme.colours == colors_ && theme.numbers == numbers_ &&
                           theme.texts == current_.texts;
    if (unchanged) {
        return true;
    }
    colors_ = theme.colours;
    numbers_ = theme.numbers;
    current_ = std::move(theme);
    QSettings settings;
    if (settings.value(QStringLiteral("appearance/theme")).toString() != id) {
        settings.setValue(QStringLiteral("appearance/theme"), id);
    }
    applyToApplication();
    return true;
}

void ThemeManager::applySaved() {
    const QString saved =
        QSettings().value(QStringLiteral("appearance/theme")).toString().trimmed();
    if (!saved.isEmpty() && saved != current_.header.id) {
        rescan();
        if (apply(saved)) {
            return;
        }
    }
    applyToApplication();
}

ThemeManager::ThemeManager() : current_(builtInTheme()) {
    colors_ = current_.colours;
    numbers_ = current_.numbers;
}

QColor ThemeManager::color(const QString& token) const {
    return colors_.value(token, QColor(Qt::magenta));
}

int ThemeManager::number(const QString& token) const {
    return numbers_.value(token, 0);
}

namespace {

// A colour as a style sheet writes it: "#rrggbb" when opaque.
QString styleColour(const QColor& colour) {
    if (colour.alpha() == 255) {
        return colour.name();
    }
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// The tokens an icon's modes are painted in, read from the active theme at each paint.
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

QIcon ThemeManager::icon(const QString& name, bool accent) const {
    const QString strong = QStringLiteral("color.accent.strong");
    return colouredIcon(name,
                        accent ? themeColours(strong, strong)
                               : themeColours(QStringLiteral("color.text.secondary"),
                                              QStringLiteral("color.text")));
}

QIcon ThemeManager::tintedIcon(const QString& name, const QString& token) const {
    return colouredIcon(name, themeColours(token, QStringLiteral("color.text")));
}

void ThemeManager::setColours(const QHash<QString, QColor>& colours) {
    for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
        colors_.insert(it.key(), it.value());
    }
    emit coloursChanged();
}

void ThemeManager::onRestyle(QWidget* widget, std::function<void()> full,
                             std::function<void()> colours) {
    if (widget == nullptr) {
        return;
    }
    if (!colours) {
        colours = full;
    }
    ThemeManager& theme = instance();
    connect(&theme, &ThemeManager::themeChanged, widget, [full = std::move(full)] {
        if (full) {
            full();
        }
    });
    connect(&theme, &ThemeManager::coloursChanged, widget, [colours = std::move(colours)] {
        if (colours) {
            colours();
        }
    });
}

void ThemeManager::applyToApplication() {
    appliedOnce_ = true;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    palette.setColor(QPalette::Window, color("color.window"));
    palette.setColor(QPalette::Base, color("color.panel"));
    palette.setColor(QPalette::AlternateBase, color("color.window"));
    palette.setColor(QPalette::Button, color("color.panel"));
    palette.setColor(QPalette::WindowText, color("color.text"));
    palette.setColor(QPalette::Text, color("color.text"));
    palette.setColor(QPalette::ButtonText, color("color.text"));
    palette.setColor(QPalette::Highlight, color("color.accent").darker(160));
    palette.setColor(QPalette::HighlightedText, color("color.text"));
    palette.setColor(QPalette::ToolTipBase, color("color.tooltip"));
    palette.setColor(QPalette::ToolTipText, color("color.tooltip.text"));
    // A field's hint reads as a hint on the dark fields, not the default palette's dark grey.
    palette.setColor(QPalette::PlaceholderText, color("color.text.tertiary"));
    // Fusion draws a disabled entry's text with the Disabled group and etches it with Light:
    // without a group of its own it would take the enabled colours and the light palette's white
    // etch, and read brighter than the entries that work.
    const QColor dimmed = color("color.text.tertiary");
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText,
          QPalette::PlaceholderText}) {
        palette.setColor(QPalette::Disabled, role, dimmed);
    }
    palette.setColor(QPalette::Disabled, QPalette::Light, color("color.window"));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, color("color.panel"));
    QApplication::setPalette(palette);
    QColor accentWash = color("color.accent");
    accentWash.setAlpha(46);
    // The chrome's own rules, in the theme's colours; the header bar and the live button keep
    // shades of their own.
    qApp->setStyleSheet(
        QStringLiteral(
            "#HeaderBar { background: #111215; border-bottom: 1px solid %1; }"
            "#HeaderBar QToolButton { color: %2; padding: 4px 8px; }"
            // A control that can't be used reads dimmer than the ones that can.
            "#HeaderBar QToolButton:disabled { color: %3; }"
            "#LiveButton { background: #3a1d20; border-radius: 6px; }"
            "#LiveButton:disabled { background: #24191b; }"
            "#Segmented QToolButton:checked { background: %4; color: %5; border-radius: 4px; "
            "}"
            "#Panel { background: %6; }"
            "#FitBadge, #FloatingToolbar { background: %6; border: 1px solid %1;"
            " border-radius: 8px; }"
            // A card that floats over a panel has a surface of its own under every row.
            "#NewSourceCard { background: %7; border: 1px solid %8; border-radius: 10px; }"
            // A switch of the transitions bar that is on looks on.
            "#TransitionBar QToolButton:checked { background: %9; color: %2; border: 1px solid %4;"
            " border-radius: 4px; }")
            .arg(styleColour(color("color.border")), styleColour(color("color.text")),
                 styleColour(dimmed), styleColour(color("color.accent")),
                 styleColour(color("color.window")), styleColour(color("color.panel")),
                 styleColour(color("color.surface.raised")),
                 styleColour(color("color.border.strong")),
                 styleColour(accentWash)));
    emit themeChanged();
}

}  // namespace tandra

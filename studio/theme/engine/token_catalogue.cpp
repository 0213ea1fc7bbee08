#include "theme/engine/token_catalogue.h"

#include <QCoreApplication>

namespace tandra {

namespace checks {

QList<ContrastResult> contrastWith(const ColourLookup& lookup) {
    QList<ContrastResult> results;
    for (const ContrastPair& pair : contrastPairs()) {
        const double ratio = contrastPairRatio(pair, lookup);
        results.append({pair.foreground, pair.background, pair.beneath, pair.minimum, pair.description, ratio,
                        pair.minimum <= 0 || ratio >= pair.minimum});
    }
    return results;
}

QList<ContrastResult> contrast(const Theme& theme) {
    return contrastWith([&theme](const QString& token) { return theme.color(token); });
}

QString pairKey(const ContrastResult& result) {
    QString label = result.foreground + QStringLiteral(" on ") + result.background;
    if (!result.beneath.isEmpty()) {
        label += QStringLiteral(" over ") + result.beneath;
    }
    if (result.minimum > 0 && result.minimum < 4.5 && result.foreground != QLatin1String("color.text.disabled")) {
        label += QStringLiteral(" (mark)");
    }
    return label;
}

}  // namespace checks

namespace {

// One entry, or with no name the title of the group the entries after it belong to.
struct CatalogueRow {
    const char* name;
    const char* label;
    const char* description = "";
    TokenKind kind = TokenKind::Color;
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    int decimals = 0;
};

// Theme Studio shows the groups and their entries in this order.
const CatalogueRow kCatalogue[] = {
        {nullptr, QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.window", QT_TRANSLATE_NOOP("ThemeTokens", "Window"), QT_TRANSLATE_NOOP("ThemeTokens", "The window background and the gaps between panels.")},
        {"color.surface", QT_TRANSLATE_NOOP("ThemeTokens", "Panels"), QT_TRANSLATE_NOOP("ThemeTokens", "Panel backgrounds.")},
        {"color.surface.raised", QT_TRANSLATE_NOOP("ThemeTokens", "Raised"), QT_TRANSLATE_NOOP("ThemeTokens", "Inputs, buttons, the selected segment. Cards and rows, and dropdowns, follow it until you set their own.")},
        {"color.surface.card", QT_TRANSLATE_NOOP("ThemeTokens", "Cards and rows"), QT_TRANSLATE_NOOP("ThemeTokens", "Permission rows, filter cards, banners, mixer strips, chat event cards, gallery cards. Follows Raised until you set it.")},
        {"color.surface.sunken", QT_TRANSLATE_NOOP("ThemeTokens", "Sunken"), QT_TRANSLATE_NOOP("ThemeTokens", "Recessed areas (the workspace switcher track).")},
        {"color.surface.overlay", QT_TRANSLATE_NOOP("ThemeTokens", "Menus"), QT_TRANSLATE_NOOP("ThemeTokens", "Menus and popovers.")},
        {"color.hover", QT_TRANSLATE_NOOP("ThemeTokens", "Hover"), QT_TRANSLATE_NOOP("ThemeTokens", "Hover wash on rows and buttons (use a translucent color).")},
        {"color.pressed", QT_TRANSLATE_NOOP("ThemeTokens", "Pressed"), QT_TRANSLATE_NOOP("ThemeTokens", "Pressed wash.")},
        {"color.selection", QT_TRANSLATE_NOOP("ThemeTokens", "Selection"), QT_TRANSLATE_NOOP("ThemeTokens", "Selected rows.")},
        {"color.border", QT_TRANSLATE_NOOP("ThemeTokens", "Border"), QT_TRANSLATE_NOOP("ThemeTokens", "Hairline borders. Dropdowns follow it until you set their own.")},
        {"color.border.strong", QT_TRANSLATE_NOOP("ThemeTokens", "Strong border"), QT_TRANSLATE_NOOP("ThemeTokens", "Borders that need to read (buttons, menus).")},
        {"color.divider", QT_TRANSLATE_NOOP("ThemeTokens", "Divider"), QT_TRANSLATE_NOOP("ThemeTokens", "Separators inside panels.")},
        {nullptr, QT_TRANSLATE_NOOP("ThemeTokens", "Dropdowns")},
        {"color.dropdown", QT_TRANSLATE_NOOP("ThemeTokens", "Dropdowns"), QT_TRANSLATE_NOOP("ThemeTokens", "The box of every dropdown, apart from text and number fields. Follows Raised, with the fields, until you set it.")},
        {"color.dropdown.border", QT_TRANSLATE_NOOP("ThemeTokens", "Dropdown border"), QT_TRANSLATE_NOOP("ThemeTokens", "The hairline around dropdowns. Follows Border until you set it.")},
        {nullptr, QT_TRANSLATE_NOOP("ThemeTokens", "Text")},
        {"color.text", QT_TRANSLATE_NOOP("ThemeTokens", "Text"), QT_TRANSLATE_NOOP("ThemeTokens", "Primary text.")},
        {"color.text.secondary", QT_TRANSLATE_NOOP("ThemeTokens", "Secondary"), QT_TRANSLATE_NOOP("ThemeTokens", "Secondary text and idle icons.")},
        {"color.text.tertiary", QT_TRANSLATE_NOOP("ThemeTokens", "Tertiary"), QT_TRANSLATE_NOOP("ThemeTokens", "Captions, section labels, empty states.")},
        {"color.text.disabled", QT_TRANSLATE_NOOP("ThemeTokens", "Disabled"), QT_TRANSLATE_NOOP("ThemeTokens", "Disabled text and icons.")},
        {nullptr, QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.accent", QT_TRANSLATE_NOOP("ThemeTokens", "Accent"), QT_TRANSLATE_NOOP("ThemeTokens", "The one accent: primary buttons, checked boxes, the selected menu item.")},
        {"color.accent.hover", QT_TRANSLATE_NOOP("ThemeTokens", "Accent hover"), QT_TRANSLATE_NOOP("ThemeTokens", "The accent under the pointer.")},
        {"color.accent.pressed", QT_TRANSLATE_NOOP("ThemeTokens", "Accent pressed"), QT_TRANSLATE_NOOP("ThemeTokens", "The accent while pressed.")},
        {"color.accent.text", QT_TRANSLATE_NOOP("ThemeTokens", "Text on accent"), QT_TRANSLATE_NOOP("ThemeTokens", "Text and icons on the accent.")},
        {"color.accent.strong", QT_TRANSLATE_NOOP("ThemeTokens", "Accent ink"), QT_TRANSLATE_NOOP("ThemeTokens", "The accent drawn on panels: links, the active tab's underline, sliders, checkbox edges. The accent itself unless it's too pale to read there.")},
        {"color.live", QT_TRANSLATE_NOOP("ThemeTokens", "Live"), QT_TRANSLATE_NOOP("ThemeTokens", "On air: the live dot and badges.")},
        {"color.live.text", QT_TRANSLATE_NOOP("ThemeTokens", "Text on live"), QT_TRANSLATE_NOOP("ThemeTokens", "Text on the live badge and the Go live button.")},
        {"color.success", QT_TRANSLATE_NOOP("ThemeTokens", "Success"), QT_TRANSLATE_NOOP("ThemeTokens", "Good status.")},
        {"color.warning", QT_TRANSLATE_NOOP("ThemeTokens", "Warning"), QT_TRANSLATE_NOOP("ThemeTokens", "Warnings, and the Go live button while reconnecting.")},
        {"color.warning.text", QT_TRANSLATE_NOOP("ThemeTokens", "Text on warning"), QT_TRANSLATE_NOOP("ThemeTokens", "Text on the Go live button while reconnecting.")},
        {"color.danger", QT_TRANSLATE_NOOP("ThemeTokens", "Danger"), QT_TRANSLATE_NOOP("ThemeTokens", "Errors, and the fill of delete buttons.")},
        {"color.danger.text", QT_TRANSLATE_NOOP("ThemeTokens", "Text on danger"), QT_TRANSLATE_NOOP("ThemeTokens", "The label on delete buttons, over the danger color.")},
        {"color.focus", QT_TRANSLATE_NOOP("ThemeTokens", "Focus ring"), QT_TRANSLATE_NOOP("ThemeTokens", "Focus ring on inputs.")},
        {"color.field.focus", QT_TRANSLATE_NOOP("ThemeTokens", "Focused field"), QT_TRANSLATE_NOOP("ThemeTokens", "The fill of a text field or number box while it has focus. Dropdowns keep their own color. Follows Raised until you set it.")},
        {nullptr, QT_TRANSLATE_NOOP("ThemeTokens", "Preview")},
        {"color.preview.backdrop", QT_TRANSLATE_NOOP("ThemeTokens", "Backdrop"), QT_TRANSLATE_NOOP("ThemeTokens", "Around the canvas. Most pro apps keep this dark even in light themes so colors read true.")},
        {"color.preview.canvas-edge", QT_TRANSLATE_NOOP("ThemeTokens", "Canvas edge"), QT_TRANSLATE_NOOP("ThemeTokens", "The canvas outline.")},
        {"color.preview.selection", QT_TRANSLATE_NOOP("ThemeTokens", "Selection outline"), QT_TRANSLATE_NOOP("ThemeTokens", "Selected layer outline.")},
        {"color.preview.handle", QT_TRANSLATE_NOOP("ThemeTokens", "Handles"), QT_TRANSLATE_NOOP("ThemeTokens", "Resize handles.")},
        {"color.preview.guide", QT_TRANSLATE_NOOP("ThemeTokens", "Guides"), QT_TRANSLATE_NOOP("ThemeTokens", "Snapping guides while you drag a layer.")},
        {"color.preview.grid", QT_TRANSLATE_NOOP("ThemeTokens", "Grid"), QT_TRANSLATE_NOOP("ThemeTokens", "The optional grid over the canvas.")},
        {nullptr, QT_TRANSLATE_NOOP("ThemeTokens", "Chrome")},
        {"color.scrollbar", QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbar"), QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbar thumbs.")},
        {"color.scrollbar.hover", QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbar hover"), QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbar thumbs under the pointer.")},
        {"color.tooltip", QT_TRANSLATE_NOOP("ThemeTokens", "Tooltip"), QT_TRANSLATE_NOOP("ThemeTokens", "Tooltips and the toast.")},
        {"color.tooltip.text", QT_TRANSLATE_NOOP("ThemeTokens", "Tooltip text"), QT_TRANSLATE_NOOP("ThemeTokens", "Text in tooltips and the toast.")},
        {nullptr, QT_TRANSLATE_NOOP("ThemeTokens", "Type")},
        {"font.family", QT_TRANSLATE_NOOP("ThemeTokens", "Font"), QT_TRANSLATE_NOOP("ThemeTokens", "Every label. Inter ships with the app; any installed font name works."), TokenKind::Font},
        {"font.size.body", QT_TRANSLATE_NOOP("ThemeTokens", "Body size"), QT_TRANSLATE_NOOP("ThemeTokens", "Body text, in pixels."), TokenKind::Number, 9, 24, 1, 0},
        {"font.size.small", QT_TRANSLATE_NOOP("ThemeTokens", "Small size"), QT_TRANSLATE_NOOP("ThemeTokens", "Dock tabs, canvas size."), TokenKind::Number, 8, 22, 1, 0},
        {"font.size.caption", QT_TRANSLATE_NOOP("ThemeTokens", "Caption size"), QT_TRANSLATE_NOOP("ThemeTokens", "Captions and section labels."), TokenKind::Number, 8, 20, 1, 0},
        {"font.size.title", QT_TRANSLATE_NOOP("ThemeTokens", "Title size"), QT_TRANSLATE_NOOP("ThemeTokens", "Window and dialog titles."), TokenKind::Number, 10, 32, 1, 0},
        {"font.weight.regular", QT_TRANSLATE_NOOP("ThemeTokens", "Regular weight"), QT_TRANSLATE_NOOP("ThemeTokens", "Body text weight."), TokenKind::Number, 100, 900, 100, 0},
        {"font.weight.medium", QT_TRANSLATE_NOOP("ThemeTokens", "Medium weight"), QT_TRANSLATE_NOOP("ThemeTokens", "Medium emphasis."), TokenKind::Number, 100, 900, 100, 0},
        {"font.weight.semibold", QT_TRANSLATE_NOOP("ThemeTokens", "Semibold weight"), QT_TRANSLATE_NOOP("ThemeTokens", "Titles, the LIVE badge."), TokenKind::Number, 100, 900, 100, 0},
        {nullptr, QT_TRANSLATE_NOOP("ThemeTokens", "Shape and spacing")},
        {"radius.small", QT_TRANSLATE_NOOP("ThemeTokens", "Small radius"), QT_TRANSLATE_NOOP("ThemeTokens", "Badges, small buttons."), TokenKind::Number, 0, 16, 1, 0},
        {"radius.control", QT_TRANSLATE_NOOP("ThemeTokens", "Control radius"), QT_TRANSLATE_NOOP("ThemeTokens", "Inputs and buttons."), TokenKind::Number, 0, 20, 1, 0},
        {"radius.panel", QT_TRANSLATE_NOOP("ThemeTokens", "Panel radius"), QT_TRANSLATE_NOOP("ThemeTokens", "Panels and cards."), TokenKind::Number, 0, 28, 1, 0},
        {"space.xs", QT_TRANSLATE_NOOP("ThemeTokens", "Spacing XS"), QT_TRANSLATE_NOOP("ThemeTokens", "The smallest padding."), TokenKind::Number, 0, 16, 1, 0},
        {"space.s", QT_TRANSLATE_NOOP("ThemeTokens", "Spacing S"), QT_TRANSLATE_NOOP("ThemeTokens", "Small padding."), TokenKind::Number, 0, 24, 1, 0},
        {"space.m", QT_TRANSLATE_NOOP("ThemeTokens", "Spacing M"), QT_TRANSLATE_NOOP("ThemeTokens", "Medium padding."), TokenKind::Number, 0, 32, 1, 0},
        {"space.l", QT_TRANSLATE_NOOP("ThemeTokens", "Spacing L"), QT_TRANSLATE_NOOP("ThemeTokens", "Large padding."), TokenKind::Number, 0, 48, 1, 0},
        {"metric.control-height", QT_TRANSLATE_NOOP("ThemeTokens", "Control height"), QT_TRANSLATE_NOOP("ThemeTokens", "Inputs, list rows."), TokenKind::Number, 20, 44, 1, 0},
        {"metric.border", QT_TRANSLATE_NOOP("ThemeTokens", "Border width"), QT_TRANSLATE_NOOP("ThemeTokens", "Border width."), TokenKind::Number, 0, 4, 1, 0},
        {"metric.scrollbar", QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbar width"), QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbar thickness."), TokenKind::Number, 4, 20, 1, 0},
        {"metric.dock-titlebar", QT_TRANSLATE_NOOP("ThemeTokens", "Panel title bar"), QT_TRANSLATE_NOOP("ThemeTokens", "Panel title bar height."), TokenKind::Number, 22, 48, 1, 0},
        {"metric.preview.min-width", QT_TRANSLATE_NOOP("ThemeTokens", "Preview smallest width"), QT_TRANSLATE_NOOP("ThemeTokens", "The narrowest the preview gets; panels beside it make room first."), TokenKind::Number, 160, 960, 1, 0},
        {"metric.preview.min-height", QT_TRANSLATE_NOOP("ThemeTokens", "Preview smallest height"), QT_TRANSLATE_NOOP("ThemeTokens", "The shortest the preview gets; the mixer under it scrolls first."), TokenKind::Number, 90, 540, 1, 0},
        {"metric.window.min-width", QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest width"), QT_TRANSLATE_NOOP("ThemeTokens", "0: as narrow as the panels allow. Otherwise 640 to 2560; never below what the panels need, never wider than the screen."), TokenKind::Number, 0, 2560, 1, 0},
        {"metric.window.min-height", QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest height"), QT_TRANSLATE_NOOP("ThemeTokens", "0: as short as the panels allow. Otherwise 360 to 1440; never below what the panels need, never taller than the screen."), TokenKind::Number, 0, 1440, 1, 0},
        {"metric.window.min-width.macos", QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest width on macOS"), QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest width, on a Mac only. Follows Window smallest width until you set it."), TokenKind::Number, 0, 2560, 1, 0},
        {"metric.window.min-height.macos", QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest height on macOS"), QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest height, on a Mac only (720 keeps a 720p layout there). Follows Window smallest height until you set it."), TokenKind::Number, 0, 1440, 1, 0},
        {"metric.window.min-width.windows", QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest width on Windows"), QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest width, on Windows only. Follows Window smallest width until you set it."), TokenKind::Number, 0, 2560, 1, 0},
        {"metric.window.min-height.windows", QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest height on Windows"), QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest height, on Windows only. Follows Window smallest height until you set it."), TokenKind::Number, 0, 1440, 1, 0},
        {"metric.window.min-width.linux", QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest width on Linux"), QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest width, on Linux only. Follows Window smallest width until you set it."), TokenKind::Number, 0, 2560, 1, 0},
        {"metric.window.min-height.linux", QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest height on Linux"), QT_TRANSLATE_NOOP("ThemeTokens", "Window smallest height, on Linux only. Follows Window smallest height until you set it."), TokenKind::Number, 0, 1440, 1, 0},
        {"icon.stroke", QT_TRANSLATE_NOOP("ThemeTokens", "Icon stroke"), QT_TRANSLATE_NOOP("ThemeTokens", "Icon line weight (on a 24 px grid)."), TokenKind::Number, 1, 3, 0.25, 2},
};

}  // namespace

const QList<TokenGroup>& tokenGroups() {
    static const QList<TokenGroup> groups = [] {
        QList<TokenGroup> built;
        for (const CatalogueRow& row : kCatalogue) {
            if (!row.name) {
                built.append({QCoreApplication::translate("ThemeTokens", row.label), {}});
                continue;
            }
            built.last().tokens.append({QLatin1String(row.name), QCoreApplication::translate("ThemeTokens", row.label),
                                        QCoreApplication::translate("ThemeTokens", row.description), row.kind,
                                        row.minimum, row.maximum, row.step, row.decimals});
        }
        return built;
    }();
    return groups;
}

TokenInfo tokenInfo(const QString& token) {
    for (const TokenGroup& group : tokenGroups()) {
        for (const TokenInfo& info : group.tokens) {
            if (info.name == token)
                return info;
        }
    }
    return {};
}

const QList<TokenArea>& tokenAreas() {
    static const QList<TokenArea> areas = [] {
        struct Row {
            const char* key;
            const char* title;
            QStringList tokens;
            QStringList pairs;
        };
        const Row rows[] = {
        {"header", QT_TRANSLATE_NOOP("ThemePreview", "The header bar"),
         {"color.window", "color.divider", "color.text", "color.text.secondary", "color.text.tertiary", "font.family", "font.size.body", "font.size.small", "icon.stroke"},
         {"color.text on color.window", "color.text.secondary on color.window"}},
        {"on-air", QT_TRANSLATE_NOOP("ThemePreview", "LIVE and REC in the header"),
         {"color.live", "color.live.text", "radius.small", "font.weight.semibold"},
         {"color.live.text on color.live"}},
        {"panel-tabs", QT_TRANSLATE_NOOP("ThemePreview", "Panel title bars"),
         {"color.surface", "color.text", "color.accent.strong", "metric.dock-titlebar", "font.size.small", "radius.panel"},
         {}},
        {"scenes", QT_TRANSLATE_NOOP("ThemePreview", "Scenes list"),
         {"color.surface", "color.selection", "color.text", "color.live", "metric.control-height", "radius.control"},
         {"color.text on color.surface", "color.text on color.selection over color.surface", "color.live on color.surface (mark)"}},
        {"layers", QT_TRANSLATE_NOOP("ThemePreview", "Layers list"),
         {"color.surface", "color.selection", "color.text", "color.text.secondary"},
         {"color.text on color.selection over color.surface"}},
        {"segmented", QT_TRANSLATE_NOOP("ThemePreview", "Segmented control"),
         {"color.surface.sunken", "color.surface.raised", "color.border", "color.border.strong", "color.text", "color.text.secondary", "radius.small", "font.weight.medium"},
         {"color.text on color.surface.sunken"}},
        {"primary-button", QT_TRANSLATE_NOOP("ThemePreview", "Primary button"),
         {"color.accent", "color.accent.text", "radius.control", "space.m", "metric.control-height", "font.weight.medium"},
         {"color.accent.text on color.accent"}},
        {"button", QT_TRANSLATE_NOOP("ThemePreview", "Button"),
         {"color.surface.raised", "color.border.strong", "color.text", "radius.control", "space.m", "metric.control-height", "metric.border", "font.weight.medium"},
         {"color.text on color.surface.raised"}},
        {"delete-button", QT_TRANSLATE_NOOP("ThemePreview", "Delete button"),
         {"color.danger", "color.danger.text", "radius.control"},
         {"color.danger.text on color.danger"}},
        {"checks-sliders", QT_TRANSLATE_NOOP("ThemePreview", "Checkboxes and sliders"),
         {"color.surface", "color.accent", "color.accent.strong", "color.accent.text", "color.border.strong", "color.surface.raised", "space.s"},
         {"color.accent.strong on color.surface (mark)"}},
        {"fields", QT_TRANSLATE_NOOP("ThemePreview", "Fields and their labels"),
         {"color.surface", "color.surface.raised", "color.border", "color.text", "color.text.secondary", "font.family", "font.size.body", "font.weight.regular", "space.s", "metric.control-height", "radius.control"},
         {"color.text on color.surface.raised", "color.text.secondary on color.surface.raised", "color.text.secondary on color.surface"}},
        {"dropdowns", QT_TRANSLATE_NOOP("ThemePreview", "Dropdowns"),
         {"color.dropdown", "color.dropdown.border", "color.text", "color.text.secondary", "font.family", "font.size.body", "space.s", "metric.control-height", "radius.control"},
         {"color.text on color.dropdown", "color.text.secondary on color.dropdown (mark)"}},
        {"chat", QT_TRANSLATE_NOOP("ThemePreview", "Chat"),
         {"color.surface", "color.text"},
         {"color.text on color.surface"}},
        {"inspector", QT_TRANSLATE_NOOP("ThemePreview", "Inspector"),
         {"color.surface", "color.text", "color.text.tertiary", "color.surface.raised", "color.border", "font.size.caption"},
         {"color.text.tertiary on color.surface"}},
        {"canvas", QT_TRANSLATE_NOOP("ThemePreview", "Canvas"),
         {"color.preview.backdrop", "color.preview.canvas-edge", "color.preview.selection", "color.preview.handle", "color.preview.guide", "color.preview.grid", "metric.preview.min-width", "metric.preview.min-height", "metric.window.min-width", "metric.window.min-height", "metric.window.min-width.macos", "metric.window.min-height.macos", "metric.window.min-width.windows", "metric.window.min-height.windows", "metric.window.min-width.linux", "metric.window.min-height.linux"},
         {"color.preview.selection on color.preview.backdrop (mark)"}},
        {"menu", QT_TRANSLATE_NOOP("ThemePreview", "Menu"),
         {"color.surface.overlay", "color.border.strong", "color.text", "color.accent", "color.accent.text", "color.text.disabled", "color.divider", "radius.panel", "radius.small", "space.xs", "space.s"},
         {"color.text on color.surface.overlay", "color.text.disabled on color.surface.overlay"}},
        {"dialog", QT_TRANSLATE_NOOP("ThemePreview", "Dialog"),
         {"color.window", "color.border.strong", "color.text", "color.text.secondary", "font.size.title", "font.weight.semibold", "space.l", "space.m", "radius.panel"},
         {"color.text on color.window", "color.text.secondary on color.window"}},
        {"primary-hover", QT_TRANSLATE_NOOP("ThemePreview", "Primary button under the pointer"),
         {"color.accent.hover", "color.accent.text"},
         {"color.accent.text on color.accent.hover"}},
        {"primary-pressed", QT_TRANSLATE_NOOP("ThemePreview", "Primary button, pressed"),
         {"color.accent.pressed", "color.accent.text"},
         {"color.accent.text on color.accent.pressed"}},
        {"button-hover", QT_TRANSLATE_NOOP("ThemePreview", "Button under the pointer"),
         {"color.surface.overlay", "color.border.strong", "color.text"},
         {}},
        {"button-pressed", QT_TRANSLATE_NOOP("ThemePreview", "Button, pressed"),
         {"color.pressed", "color.border.strong", "color.text"},
         {}},
        {"disabled-button", QT_TRANSLATE_NOOP("ThemePreview", "Disabled button"),
         {"color.text.disabled", "color.surface.raised", "color.border"},
         {"color.text.disabled on color.surface.raised"}},
        {"toolbar-hover", QT_TRANSLATE_NOOP("ThemePreview", "Toolbar button under the pointer"),
         {"color.hover", "color.surface.raised", "color.text", "color.text.secondary"},
         {"color.text on color.hover over color.surface.raised"}},
        {"focus", QT_TRANSLATE_NOOP("ThemePreview", "Focused field"),
         {"color.focus", "color.surface.raised", "color.field.focus", "color.text"},
         {"color.focus on color.surface.raised (mark)", "color.text on color.field.focus"}},
        {"placeholder", QT_TRANSLATE_NOOP("ThemePreview", "Placeholder text"),
         {"color.text.tertiary", "color.surface.raised", "color.border"},
         {"color.text.tertiary on color.surface.raised"}},
        {"disabled-field", QT_TRANSLATE_NOOP("ThemePreview", "Disabled field"),
         {"color.text.disabled", "color.surface", "color.border"},
         {"color.text.disabled on color.surface"}},
        {"dropdown-focus", QT_TRANSLATE_NOOP("ThemePreview", "Focused dropdown"),
         {"color.focus", "color.dropdown", "color.text"},
         {"color.focus on color.dropdown (mark)"}},
        {"disabled-dropdown", QT_TRANSLATE_NOOP("ThemePreview", "Disabled dropdown"),
         {"color.text.disabled", "color.surface", "color.dropdown.border"},
         {"color.text.disabled on color.surface"}},
        {"error-text", QT_TRANSLATE_NOOP("ThemePreview", "Error text"),
         {"color.danger", "color.surface", "font.family", "font.size.body", "font.weight.regular"},
         {"color.danger on color.surface"}},
        {"warning-text", QT_TRANSLATE_NOOP("ThemePreview", "Warning text"),
         {"color.warning", "color.surface", "font.size.caption", "font.weight.semibold"},
         {}},
        {"success-text", QT_TRANSLATE_NOOP("ThemePreview", "Success text"),
         {"color.success", "color.surface", "font.weight.medium"},
         {}},
        {"link", QT_TRANSLATE_NOOP("ThemePreview", "Link"),
         {"color.accent.strong", "color.surface"},
         {"color.accent.strong on color.surface"}},
        {"secondary-text", QT_TRANSLATE_NOOP("ThemePreview", "Secondary text"),
         {"color.text.secondary", "color.surface"},
         {"color.text.secondary on color.surface"}},
        {"caption", QT_TRANSLATE_NOOP("ThemePreview", "Caption"),
         {"color.text.tertiary", "color.surface", "font.size.caption"},
         {"color.text.tertiary on color.surface"}},
        {"divider", QT_TRANSLATE_NOOP("ThemePreview", "Divider"),
         {"color.divider", "metric.border"},
         {}},
        {"raised-rows", QT_TRANSLATE_NOOP("ThemePreview", "Cards and rows"),
         {"color.surface.card", "color.border", "color.text", "color.text.secondary", "font.weight.semibold", "radius.control"},
         {"color.text on color.surface.card", "color.text.secondary on color.surface.card"}},
        {"success-raised", QT_TRANSLATE_NOOP("ThemePreview", "Success text on a card or row"),
         {"color.success", "color.surface.card", "font.weight.medium"},
         {"color.success on color.surface.card"}},
        {"error-raised", QT_TRANSLATE_NOOP("ThemePreview", "Error text on a card or row"),
         {"color.danger", "color.surface.card", "font.weight.medium"},
         {"color.danger on color.surface.card"}},
        {"go-live", QT_TRANSLATE_NOOP("ThemePreview", "Go live, on air"),
         {"color.live", "color.live.text", "radius.small", "font.weight.semibold"},
         {"color.live.text on color.live"}},
        {"go-live-reconnecting", QT_TRANSLATE_NOOP("ThemePreview", "Go live, reconnecting"),
         {"color.warning", "color.warning.text", "radius.small", "font.weight.semibold"},
         {"color.warning.text on color.warning"}},
        {"tooltip", QT_TRANSLATE_NOOP("ThemePreview", "Tooltip"),
         {"color.tooltip", "color.tooltip.text", "radius.small", "space.xs", "space.s"},
         {"color.tooltip.text on color.tooltip"}},
        {"scrollbar", QT_TRANSLATE_NOOP("ThemePreview", "Scrollbar"),
         {"color.scrollbar", "metric.scrollbar"},
         {}},
        {"scrollbar-hover", QT_TRANSLATE_NOOP("ThemePreview", "Scrollbar under the pointer"),
         {"color.scrollbar.hover", "metric.scrollbar"},
         {}},
        };
        QList<TokenArea> list;
        for (const Row& row : rows) {
            list.append({QLatin1String(row.key), QCoreApplication::translate("ThemePreview", row.title), row.tokens,
                         row.pairs});
        }
        return list;
    }();
    return areas;
}

QStringList areasUsingToken(const QString& token) {
    QStringList keys;
    for (const TokenArea& area : tokenAreas()) {
        if (area.tokens.contains(token)) {
            keys.append(area.key);
        }
    }
    return keys;
}

QStringList areasShowingPair(const checks::ContrastResult& result) {
    const QString label = checks::pairKey(result);
    QStringList keys;
    for (const TokenArea& area : tokenAreas()) {
        if (area.pairs.contains(label)) {
            keys.append(area.key);
        }
    }
    return keys;
}

QString changeHint(const checks::ContrastResult& result) {
    const QString text = tokenInfo(result.foreground).label;
    const QString background = tokenInfo(result.background).label;
    if (!background.isEmpty() && background != text) {
        return QCoreApplication::translate("ThemePreview", "Change %1, or %2 behind it").arg(text, background);
    }
    return QCoreApplication::translate("ThemePreview", "Change %1").arg(text);
}

}  // namespace tandra

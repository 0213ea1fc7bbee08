#include "theme/engine/token_catalogue.h"

#include <QCoreApplication>
#include <QHash>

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

const QHash<QString, TokenInfo>& tokenInfos() {
    static const QHash<QString, TokenInfo> table = [] {
        struct Row {
            const char* name;
            const char* label;
            const char* description;
            const char* group;
        };
        static const Row rows[] = {
        {"color.window", QT_TRANSLATE_NOOP("ThemeTokens", "Window"), QT_TRANSLATE_NOOP("ThemeTokens", "The window's background, behind every panel"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.surface", QT_TRANSLATE_NOOP("ThemeTokens", "Panels"), QT_TRANSLATE_NOOP("ThemeTokens", "The background of panels and docks"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.surface.raised", QT_TRANSLATE_NOOP("ThemeTokens", "Raised"), QT_TRANSLATE_NOOP("ThemeTokens", "Buttons, fields and other raised controls"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.surface.card", QT_TRANSLATE_NOOP("ThemeTokens", "Cards"), QT_TRANSLATE_NOOP("ThemeTokens", "Cards and rows inside panels"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.surface.sunken", QT_TRANSLATE_NOOP("ThemeTokens", "Sunken"), QT_TRANSLATE_NOOP("ThemeTokens", "Recessed areas such as segmented controls and meters"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.surface.overlay", QT_TRANSLATE_NOOP("ThemeTokens", "Menus"), QT_TRANSLATE_NOOP("ThemeTokens", "Menus and popups over the window"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.hover", QT_TRANSLATE_NOOP("ThemeTokens", "Hover"), QT_TRANSLATE_NOOP("ThemeTokens", "What lies over a control under the pointer"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.pressed", QT_TRANSLATE_NOOP("ThemeTokens", "Pressed"), QT_TRANSLATE_NOOP("ThemeTokens", "What lies over a control being pressed"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.selection", QT_TRANSLATE_NOOP("ThemeTokens", "Selection"), QT_TRANSLATE_NOOP("ThemeTokens", "Selected rows and text"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.border", QT_TRANSLATE_NOOP("ThemeTokens", "Border"), QT_TRANSLATE_NOOP("ThemeTokens", "Quiet borders of controls and cards"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.border.strong", QT_TRANSLATE_NOOP("ThemeTokens", "Strong border"), QT_TRANSLATE_NOOP("ThemeTokens", "Borders of buttons, menus and dialogs"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.divider", QT_TRANSLATE_NOOP("ThemeTokens", "Divider"), QT_TRANSLATE_NOOP("ThemeTokens", "Lines between parts of a panel"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Surfaces")},
        {"color.dropdown", QT_TRANSLATE_NOOP("ThemeTokens", "Dropdown"), QT_TRANSLATE_NOOP("ThemeTokens", "The list a dropdown opens"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Dropdowns")},
        {"color.dropdown.border", QT_TRANSLATE_NOOP("ThemeTokens", "Dropdown border"), QT_TRANSLATE_NOOP("ThemeTokens", "The border of a dropdown's list"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Dropdowns")},
        {"color.text", QT_TRANSLATE_NOOP("ThemeTokens", "Text"), QT_TRANSLATE_NOOP("ThemeTokens", "Text everywhere"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Text")},
        {"color.text.secondary", QT_TRANSLATE_NOOP("ThemeTokens", "Secondary text"), QT_TRANSLATE_NOOP("ThemeTokens", "Labels, hints and icons at rest"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Text")},
        {"color.text.tertiary", QT_TRANSLATE_NOOP("ThemeTokens", "Captions"), QT_TRANSLATE_NOOP("ThemeTokens", "Captions and placeholder text"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Text")},
        {"color.text.disabled", QT_TRANSLATE_NOOP("ThemeTokens", "Disabled text"), QT_TRANSLATE_NOOP("ThemeTokens", "Text of controls that can't be used"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Text")},
        {"color.accent", QT_TRANSLATE_NOOP("ThemeTokens", "Accent"), QT_TRANSLATE_NOOP("ThemeTokens", "Primary buttons, checked boxes and highlights"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.accent.hover", QT_TRANSLATE_NOOP("ThemeTokens", "Accent under the pointer"), QT_TRANSLATE_NOOP("ThemeTokens", "A primary button under the pointer"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.accent.pressed", QT_TRANSLATE_NOOP("ThemeTokens", "Accent pressed"), QT_TRANSLATE_NOOP("ThemeTokens", "A primary button being pressed"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.accent.text", QT_TRANSLATE_NOOP("ThemeTokens", "Text on the accent"), QT_TRANSLATE_NOOP("ThemeTokens", "Text on primary buttons"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.accent.strong", QT_TRANSLATE_NOOP("ThemeTokens", "Strong accent"), QT_TRANSLATE_NOOP("ThemeTokens", "Links, checked boxes and sliders"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.live", QT_TRANSLATE_NOOP("ThemeTokens", "Live"), QT_TRANSLATE_NOOP("ThemeTokens", "The LIVE badge and the on-air dot"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.live.text", QT_TRANSLATE_NOOP("ThemeTokens", "Text on live"), QT_TRANSLATE_NOOP("ThemeTokens", "Text on the LIVE badge"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.success", QT_TRANSLATE_NOOP("ThemeTokens", "Success"), QT_TRANSLATE_NOOP("ThemeTokens", "Text and marks that say something worked"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.warning", QT_TRANSLATE_NOOP("ThemeTokens", "Warning"), QT_TRANSLATE_NOOP("ThemeTokens", "Warnings and the go-live button while reconnecting"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.warning.text", QT_TRANSLATE_NOOP("ThemeTokens", "Text on warning"), QT_TRANSLATE_NOOP("ThemeTokens", "Text on the warning colour"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.danger", QT_TRANSLATE_NOOP("ThemeTokens", "Danger"), QT_TRANSLATE_NOOP("ThemeTokens", "Errors and delete buttons"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.danger.text", QT_TRANSLATE_NOOP("ThemeTokens", "Text on danger"), QT_TRANSLATE_NOOP("ThemeTokens", "Text of delete buttons"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.focus", QT_TRANSLATE_NOOP("ThemeTokens", "Focus ring"), QT_TRANSLATE_NOOP("ThemeTokens", "The ring around the focused field"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.field.focus", QT_TRANSLATE_NOOP("ThemeTokens", "Focused field"), QT_TRANSLATE_NOOP("ThemeTokens", "The background of the focused field"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Accent and status")},
        {"color.preview.backdrop", QT_TRANSLATE_NOOP("ThemeTokens", "Preview backdrop"), QT_TRANSLATE_NOOP("ThemeTokens", "Around the canvas in the preview"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Preview")},
        {"color.preview.canvas-edge", QT_TRANSLATE_NOOP("ThemeTokens", "Canvas edge"), QT_TRANSLATE_NOOP("ThemeTokens", "The line around the canvas"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Preview")},
        {"color.preview.selection", QT_TRANSLATE_NOOP("ThemeTokens", "Selected layer"), QT_TRANSLATE_NOOP("ThemeTokens", "The outline of the selected layer"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Preview")},
        {"color.preview.handle", QT_TRANSLATE_NOOP("ThemeTokens", "Handles"), QT_TRANSLATE_NOOP("ThemeTokens", "The handles of the selected layer"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Preview")},
        {"color.preview.guide", QT_TRANSLATE_NOOP("ThemeTokens", "Guides"), QT_TRANSLATE_NOOP("ThemeTokens", "Snapping guides"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Preview")},
        {"color.preview.grid", QT_TRANSLATE_NOOP("ThemeTokens", "Grid"), QT_TRANSLATE_NOOP("ThemeTokens", "The preview's grid"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Preview")},
        {"color.scrollbar", QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbar"), QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbars at rest"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbars and tooltips")},
        {"color.scrollbar.hover", QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbar under the pointer"), QT_TRANSLATE_NOOP("ThemeTokens", "A scrollbar under the pointer"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbars and tooltips")},
        {"color.tooltip", QT_TRANSLATE_NOOP("ThemeTokens", "Tooltip"), QT_TRANSLATE_NOOP("ThemeTokens", "The background of tooltips"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbars and tooltips")},
        {"color.tooltip.text", QT_TRANSLATE_NOOP("ThemeTokens", "Tooltip text"), QT_TRANSLATE_NOOP("ThemeTokens", "The text of tooltips"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbars and tooltips")},
        {"font.family", QT_TRANSLATE_NOOP("ThemeTokens", "Font"), QT_TRANSLATE_NOOP("ThemeTokens", "The font of the whole program"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Font")},
        {"font.size.body", QT_TRANSLATE_NOOP("ThemeTokens", "Body size"), QT_TRANSLATE_NOOP("ThemeTokens", "The size of most text"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Font")},
        {"font.size.small", QT_TRANSLATE_NOOP("ThemeTokens", "Small size"), QT_TRANSLATE_NOOP("ThemeTokens", "Small text such as panel titles"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Font")},
        {"font.size.caption", QT_TRANSLATE_NOOP("ThemeTokens", "Caption size"), QT_TRANSLATE_NOOP("ThemeTokens", "Captions and badges"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Font")},
        {"font.size.title", QT_TRANSLATE_NOOP("ThemeTokens", "Title size"), QT_TRANSLATE_NOOP("ThemeTokens", "Titles of dialogs and sections"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Font")},
        {"font.weight.regular", QT_TRANSLATE_NOOP("ThemeTokens", "Regular weight"), QT_TRANSLATE_NOOP("ThemeTokens", "The weight of most text"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Font")},
        {"font.weight.medium", QT_TRANSLATE_NOOP("ThemeTokens", "Medium weight"), QT_TRANSLATE_NOOP("ThemeTokens", "Buttons and names"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Font")},
        {"font.weight.semibold", QT_TRANSLATE_NOOP("ThemeTokens", "Semibold weight"), QT_TRANSLATE_NOOP("ThemeTokens", "Titles and badges"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Font")},
        {"radius.small", QT_TRANSLATE_NOOP("ThemeTokens", "Small radius"), QT_TRANSLATE_NOOP("ThemeTokens", "Corners of badges, tooltips and small buttons"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Shapes and spacing")},
        {"radius.control", QT_TRANSLATE_NOOP("ThemeTokens", "Control radius"), QT_TRANSLATE_NOOP("ThemeTokens", "Corners of buttons and fields"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Shapes and spacing")},
        {"radius.panel", QT_TRANSLATE_NOOP("ThemeTokens", "Panel radius"), QT_TRANSLATE_NOOP("ThemeTokens", "Corners of panels, cards and menus"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Shapes and spacing")},
        {"space.xs", QT_TRANSLATE_NOOP("ThemeTokens", "Extra small space"), QT_TRANSLATE_NOOP("ThemeTokens", "The smallest gaps"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Shapes and spacing")},
        {"space.s", QT_TRANSLATE_NOOP("ThemeTokens", "Small space"), QT_TRANSLATE_NOOP("ThemeTokens", "Gaps inside controls"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Shapes and spacing")},
        {"space.m", QT_TRANSLATE_NOOP("ThemeTokens", "Medium space"), QT_TRANSLATE_NOOP("ThemeTokens", "Padding of buttons"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Shapes and spacing")},
        {"space.l", QT_TRANSLATE_NOOP("ThemeTokens", "Large space"), QT_TRANSLATE_NOOP("ThemeTokens", "Padding of dialogs"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Shapes and spacing")},
        {"metric.control-height", QT_TRANSLATE_NOOP("ThemeTokens", "Control height"), QT_TRANSLATE_NOOP("ThemeTokens", "The height of buttons and fields"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.border", QT_TRANSLATE_NOOP("ThemeTokens", "Border width"), QT_TRANSLATE_NOOP("ThemeTokens", "The width of borders and dividers"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.scrollbar", QT_TRANSLATE_NOOP("ThemeTokens", "Scrollbar width"), QT_TRANSLATE_NOOP("ThemeTokens", "The width of scrollbars"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.dock-titlebar", QT_TRANSLATE_NOOP("ThemeTokens", "Panel title height"), QT_TRANSLATE_NOOP("ThemeTokens", "The height of panel title bars"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.preview.min-width", QT_TRANSLATE_NOOP("ThemeTokens", "Preview minimum width"), QT_TRANSLATE_NOOP("ThemeTokens", "The narrowest the preview gets"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.preview.min-height", QT_TRANSLATE_NOOP("ThemeTokens", "Preview minimum height"), QT_TRANSLATE_NOOP("ThemeTokens", "The lowest the preview gets"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.window.min-width", QT_TRANSLATE_NOOP("ThemeTokens", "Window minimum width"), QT_TRANSLATE_NOOP("ThemeTokens", "The narrowest the window gets; 0 for no minimum"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.window.min-height", QT_TRANSLATE_NOOP("ThemeTokens", "Window minimum height"), QT_TRANSLATE_NOOP("ThemeTokens", "The lowest the window gets; 0 for no minimum"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.window.min-width.macos", QT_TRANSLATE_NOOP("ThemeTokens", "Window minimum width on macOS"), QT_TRANSLATE_NOOP("ThemeTokens", "The window's minimum width on macOS"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.window.min-height.macos", QT_TRANSLATE_NOOP("ThemeTokens", "Window minimum height on macOS"), QT_TRANSLATE_NOOP("ThemeTokens", "The window's minimum height on macOS"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.window.min-width.windows", QT_TRANSLATE_NOOP("ThemeTokens", "Window minimum width on Windows"), QT_TRANSLATE_NOOP("ThemeTokens", "The window's minimum width on Windows"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.window.min-height.windows", QT_TRANSLATE_NOOP("ThemeTokens", "Window minimum height on Windows"), QT_TRANSLATE_NOOP("ThemeTokens", "The window's minimum height on Windows"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.window.min-width.linux", QT_TRANSLATE_NOOP("ThemeTokens", "Window minimum width on Linux"), QT_TRANSLATE_NOOP("ThemeTokens", "The window's minimum width on Linux"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"metric.window.min-height.linux", QT_TRANSLATE_NOOP("ThemeTokens", "Window minimum height on Linux"), QT_TRANSLATE_NOOP("ThemeTokens", "The window's minimum height on Linux"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        {"icon.stroke", QT_TRANSLATE_NOOP("ThemeTokens", "Icon stroke"), QT_TRANSLATE_NOOP("ThemeTokens", "The width of the icons' lines"),
         QT_TRANSLATE_NOOP("ThemeTokens", "Sizes")},
        };
        QHash<QString, TokenInfo> infos;
        for (const Row& row : rows) {
            infos.insert(QLatin1String(row.name),
                         {QLatin1String(row.name), QCoreApplication::translate("ThemeTokens", row.label),
                          QCoreApplication::translate("ThemeTokens", row.description),
                          QCoreApplication::translate("ThemeTokens", row.group)});
        }
        return infos;
    }();
    return table;
}

}  // namespace

TokenInfo tokenInfo(const QString& token) {
    return tokenInfos().value(token);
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

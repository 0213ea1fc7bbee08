// What the preview's docks hold: the controls of an extension's dock, the core's sample chat, and
// the strip of looks the real panels rarely show (messages, rows, hovered and pressed buttons,
// focused and disabled fields, a menu, a dialog, go-live buttons, a tooltip and a canvas), each
// carrying the place it shows.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdint>

#include "chat/chat_delegate.h"
#include "chat/chat_model.h"
#include "core/optional_core_entry.h"
#include "theme/studio/example_highlight.h"
#include "theme/studio/example_widgets.h"
#include "theme/studio/theme_preview.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {
namespace {

using SampleEventEntry = char*(const char* kind, uint32_t index);
using FreeStringEntry = void(char* text);

QString sampleText(const char* text) {
    return QCoreApplication::translate("QWidget", text);
}

QLabel* namedLabel(const QString& text, const char* objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

QLabel* fieldLabel(const QString& text) {
    QLabel* label = namedLabel(text, "Muted");
    tagExample(label, {QStringLiteral("fields")});
    return label;
}

QWidget* exampleColumn(int spacing, QVBoxLayout*& layout) {
    auto* column = new QWidget;
    layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return column;
}

void exampleGroup(QHBoxLayout* strip, const QString& title, QWidget* widget) {
    auto* group = new QVBoxLayout;
    group->setSpacing(6);
    group->addWidget(namedLabel(title, "SectionLabel"));
    group->addWidget(widget);
    group->addStretch();
    strip->addLayout(group);
}

QHBoxLayout* row(QVBoxLayout* column, int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    column->addLayout(layout);
    return layout;
}

ShownPushButton* sampleButton(const QString& text, bool primary, QStyle::State forcedState, bool down,
                              const char* place) {
    auto* button = new ShownPushButton(text);
    if (primary)
        button->setProperty("variant", QStringLiteral("primary"));
    button->forcedState = forcedState;
    if (down)
        button->setDown(true);
    tagExample(button, {QLatin1String(place)});
    return button;
}

void permissionRow(QVBoxLayout* column, const QString& title, const QString& subtitle, bool allowed) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("PermissionRow"));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(namedLabel(title, "PermissionTitle"));
    texts->addWidget(namedLabel(subtitle, "Muted"));
    layout->addLayout(texts, 1);
    QLabel* status = allowed ? namedLabel(sampleText("Allowed"), "StatusGood") : namedLabel(sampleText("Blocked"), "StatusBad");
    tagExample(status, {allowed ? QStringLiteral("success-raised") : QStringLiteral("error-raised")});
    layout->addWidget(status);
    tagExample(frame, {QStringLiteral("raised-rows")});
    frame->setFixedWidth(236);
    column->addWidget(frame);
}

void dropdownSample(QVBoxLayout* column, QComboBox* combo, const QString& item, const char* place) {
    combo->addItem(item);
    combo->setFixedWidth(176);
    tagExample(combo, {QLatin1String(place)});
    column->addWidget(combo);
}

QToolButton* liveButtonSample(const QString& text, bool trouble) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("LiveButton"));
    button->setCheckable(true);
    button->setChecked(true);
    button->setProperty("trouble", trouble);
    button->setText(text);
    button->setIcon(ThemeManager::instance().tintedIcon(
        QStringLiteral("radio"), trouble ? QStringLiteral("color.warning.text") : QStringLiteral("color.live.text")));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tagExample(button, {trouble ? QStringLiteral("go-live-reconnecting") : QStringLiteral("go-live")});
    return button;
}

void applyDialogSpacing(QLayout* layout) {
    const ThemeManager& themes = ThemeManager::instance();
    const int margin = themes.number(QStringLiteral("space.l"));
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(themes.number(QStringLiteral("space.m")));
}

QWidget* messagesGroup() {
    QVBoxLayout* column = nullptr;
    QWidget* widget = exampleColumn(5, column);
    const struct {
        const char* text;
        const char* name;
        const char* place;
    } lines[] = {
        {QT_TRANSLATE_NOOP("QWidget", "Couldn't reach the server."), "ErrorText", "error-text"},
        {QT_TRANSLATE_NOOP("QWidget", "Microphone: Reconnecting…"), "MixerStatus", "warning-text"},
        {QT_TRANSLATE_NOOP("QWidget", "Connected"), "StatusGood", "success-text"},
        {QT_TRANSLATE_NOOP("QWidget", "Checked every 30 seconds."), "Muted", "secondary-text"},
    };
    for (const auto& line : lines) {
        QLabel* label = namedLabel(sampleText(line.text), line.name);
        tagExample(label, {QLatin1String(line.place)});
        column->addWidget(label);
    }
    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("Divider"));
    // A line's own height, which the style sheet caps at the border width; an empty frame has none.
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedWidth(200);
    tagExample(divider, {QStringLiteral("divider")});
    column->addWidget(divider);
    QHBoxLayout* links = row(column, 10);
    auto* learn = new QPushButton(sampleText("Learn more"));
    learn->setObjectName(QStringLiteral("LinkButton"));
    tagExample(learn, {QStringLiteral("link")});
    links->addWidget(learn);
    QLabel* caption = namedLabel(sampleText("Last checked a minute ago"), "Caption");
    tagExample(caption, {QStringLiteral("caption")});
    links->addWidget(caption);
    links->addStretch();
    return widget;
}

QWidget* buttonStatesGroup() {
    QVBoxLayout* column = nullptr;
    QWidget* widget = exampleColumn(8, column);
    QHBoxLayout* primaries = row(column, 6);
    primaries->addWidget(sampleButton(sampleText("Hovered"), true, QStyle::State_MouseOver, false, "primary-hover"));
    primaries->addWidget(sampleButton(sampleText("Pressed"), true, {}, true, "primary-pressed"));
    primaries->addStretch();
    QHBoxLayout* plain = row(column, 6);
    plain->addWidget(sampleButton(sampleText("Hovered"), false, QStyle::State_MouseOver, false, "button-hover"));
    plain->addWidget(sampleButton(sampleText("Pressed"), false, {}, true, "button-pressed"));
    auto* disabled = new QPushButton(sampleText("Disabled"));
    disabled->setEnabled(false);
    tagExample(disabled, {QStringLiteral("disabled-button")});
    plain->addWidget(disabled);
    plain->addStretch();
    auto* tools = new QFrame;
    tools->setObjectName(QStringLiteral("PreviewToolStrip"));
    auto* toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setContentsMargins(4, 3, 4, 3);
    toolsLayout->setSpacing(2);
    const ThemeManager& themes = ThemeManager::instance();
    auto* replay = new ShownToolButton;
    replay->setText(sampleText("Replay"));
    replay->setIcon(themes.icon(QStringLiteral("history")));
    replay->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    replay->forcedState = QStyle::State_MouseOver;
    tagExample(replay, {QStringLiteral("toolbar-hover")});
    toolsLayout->addWidget(replay);
    auto* snapshot = new QToolButton;
    snapshot->setText(sampleText("Snapshot"));
    snapshot->setIcon(themes.icon(QStringLiteral("camera")));
    snapshot->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolsLayout->addWidget(snapshot);
    toolsLayout->addStretch();
    column->addWidget(tools);
    return widget;
}

QWidget* fieldsGroup() {
    QVBoxLayout* column = nullptr;
    QWidget* widget = exampleColumn(8, column);
    auto* focused = new ShownLineEdit(sampleText("Starting soon"));
    focused->forcedState = QStyle::State_HasFocus;
    tagExample(focused, {QStringLiteral("focus")});
    auto* placeholder = new QLineEdit;
    placeholder->setPlaceholderText(sampleText("Search sources"));
    tagExample(placeholder, {QStringLiteral("placeholder")});
    auto* disabled = new QLineEdit(sampleText("1920 × 1080"));
    disabled->setEnabled(false);
    tagExample(disabled, {QStringLiteral("disabled-field")});
    for (QLineEdit* field : {static_cast<QLineEdit*>(focused), placeholder, disabled}) {
        field->setFixedWidth(176);
        column->addWidget(field);
    }
    return widget;
}

QWidget* dropdownsGroup() {
    QVBoxLayout* column = nullptr;
    QWidget* widget = exampleColumn(8, column);
    dropdownSample(column, new QComboBox, sampleText("Fade"), "dropdowns");
    auto* focused = new ShownComboBox;
    focused->forcedState = QStyle::State_HasFocus;
    dropdownSample(column, focused, sampleText("1920 × 1080"), "dropdown-focus");
    auto* disabled = new QComboBox;
    disabled->setEnabled(false);
    dropdownSample(column, disabled, sampleText("60 fps"), "disabled-dropdown");
    return widget;
}

QMenu* menuSample() {
    auto* menu = new QMenu;
    menu->setWindowFlags(Qt::Widget);
    menu->addAction(sampleText("Rename"));
    menu->addAction(sampleText("Duplicate"));
    menu->addSeparator();
    menu->addAction(sampleText("Paste"))->setEnabled(false);
    menu->addAction(sampleText("Show in the program"));
    menu->setFixedWidth(176);
    tagExample(menu, {QStringLiteral("menu")});
    return menu;
}

QWidget* dialogSample() {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("PreviewDialog"));
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(namedLabel(sampleText("Delete \"Starting soon\"?"), "DialogTitle"));
    layout->addWidget(namedLabel(sampleText("Its two layers go with it."), "Muted"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new QPushButton(sampleText("Cancel")));
    auto* remove = new QPushButton(sampleText("Delete"));
    remove->setProperty("variant", QStringLiteral("danger"));
    tagExample(remove, {QStringLiteral("delete-button")});
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    tagExample(frame, {QStringLiteral("dialog")});
    applyDialogSpacing(layout);
    ThemeManager::onRestyle(frame, [layout] { applyDialogSpacing(layout); }, [] {});
    return frame;
}

QWidget* goLiveGroup() {
    QVBoxLayout* column = nullptr;
    QWidget* widget = exampleColumn(8, column);
    for (const bool trouble : {false, true}) {
        QHBoxLayout* line = row(column, 6);
        line->addWidget(liveButtonSample(trouble ? sampleText("Reconnecting…") : sampleText("LIVE 1:02:13"), trouble));
        line->addStretch();
    }
    return widget;
}

QWidget* tooltipGroup() {
    QVBoxLayout* column = nullptr;
    QWidget* widget = exampleColumn(4, column);
    auto* settings = new ShownToolButton;
    settings->setIcon(ThemeManager::instance().icon(QStringLiteral("settings")));
    settings->forcedState = QStyle::State_MouseOver;
    column->addWidget(settings, 0, Qt::AlignLeft);
    QLabel* tip = namedLabel(sampleText("Settings and help"), "PreviewTooltip");
    tagExample(tip, {QStringLiteral("tooltip")});
    column->addWidget(tip, 0, Qt::AlignLeft);
    return widget;
}

}  // namespace

QWidget* sampleDock() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addWidget(namedLabel(sampleText("Sample dock"), "SectionLabel"));
    QLabel* muted = namedLabel(sampleText("Standard controls, as an extension's dock uses them."), "Muted");
    muted->setWordWrap(true);
    tagExample(muted, {QStringLiteral("secondary-text")});
    layout->addWidget(muted);

    auto* segmentedRow = new QHBoxLayout;
    auto* segmented = new QFrame;
    segmented->setObjectName(QStringLiteral("Segmented"));
    auto* segments = new QHBoxLayout(segmented);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(2);
    for (const char* text : {QT_TRANSLATE_NOOP("QWidget", "Scenes"), QT_TRANSLATE_NOOP("QWidget", "Sources"),
                             QT_TRANSLATE_NOOP("QWidget", "Audio")}) {
        auto* button = new ShownToolButton;
        button->setText(sampleText(text));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setChecked(QLatin1String(text) == QLatin1String("Scenes"));
        if (QLatin1String(text) == QLatin1String("Sources"))
            button->forcedState = QStyle::State_MouseOver;
        segments->addWidget(button);
    }
    tagExample(segmented, {QStringLiteral("segmented")});
    segmentedRow->addWidget(segmented);
    segmentedRow->addStretch();
    layout->addLayout(segmentedRow);

    auto* buttons = new QHBoxLayout;
    const struct {
        const char* text;
        const char* variant;
        const char* place;
    } pushes[] = {{QT_TRANSLATE_NOOP("QWidget", "Start"), "primary", "primary-button"},
                  {QT_TRANSLATE_NOOP("QWidget", "Cancel"), nullptr, "button"},
                  {QT_TRANSLATE_NOOP("QWidget", "Remove"), "danger", "delete-button"}};
    for (const auto& push : pushes) {
        auto* button = new QPushButton(sampleText(push.text));
        if (push.variant)
            button->setProperty("variant", QLatin1String(push.variant));
        tagExample(button, {QLatin1String(push.place)});
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* check = new QCheckBox(sampleText("Show on stream"));
    check->setChecked(true);
    tagExample(check, {QStringLiteral("checks-sliders")});
    layout->addWidget(check);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    auto* volume = new QSlider(Qt::Horizontal);
    volume->setValue(62);
    tagExample(volume, {QStringLiteral("checks-sliders")});
    grid->addWidget(fieldLabel(sampleText("Volume")), 0, 0);
    grid->addWidget(volume, 0, 1);
    auto* delay = new QSpinBox;
    delay->setRange(0, 5000);
    delay->setSuffix(sampleText(" ms"));
    delay->setValue(250);
    tagExample(delay, {QStringLiteral("fields")});
    grid->addWidget(fieldLabel(sampleText("Delay")), 1, 0);
    grid->addWidget(delay, 1, 1);
    auto* transition = new QComboBox;
    transition->addItems({sampleText("Fade"), sampleText("Cut"), sampleText("Slide")});
    tagExample(transition, {QStringLiteral("dropdowns")});
    grid->addWidget(fieldLabel(sampleText("Transition")), 2, 0);
    grid->addWidget(transition, 2, 1);
    auto* search = new QLineEdit;
    search->setPlaceholderText(sampleText("Search sources"));
    tagExample(search, {QStringLiteral("fields"), QStringLiteral("placeholder")});
    grid->addWidget(search, 3, 0, 1, 2);
    layout->addLayout(grid);
    layout->addStretch();

    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* bar = new HoveredScrollBar(Qt::Vertical);
    tagExample(bar, {QStringLiteral("scrollbar-hover")});
    area->setVerticalScrollBar(bar);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setWidget(panel);
    wheelguard::install(area);
    return area;
}

QWidget* sampleChat() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* model = new chat::ChatModel(panel);
    auto* delegate = new chat::ChatDelegate(panel);
    // The core's entry under its current name or the one it had before.
    auto* sample = optionalCoreEntry<SampleEventEntry>("core_sample_chat_event");
    if (!sample)
        sample = optionalCoreEntry<SampleEventEntry>("core_chat_sample_event");
    auto* release = optionalCoreEntry<FreeStringEntry>("core_free_string");
    QList<QJsonObject> events;
    const struct {
        const char* kind;
        uint32_t index;
    } asked[] = {{"message", 0}, {"follow", 2}, {"message", 1}, {"sub", 3},
                 {"support", 0}, {"redemption", 1}, {"message", 2}, {"raid", 3}};
    for (const auto& ask : asked) {
        char* answer = sample && release ? sample(ask.kind, ask.index) : nullptr;
        if (!answer)
            continue;
        QJsonObject event = QJsonDocument::fromJson(QByteArray(answer)).object();
        release(answer);
        if (event.isEmpty())
            continue;
        event.insert(QStringLiteral("eid"), events.size() + 1);
        events.append(event);
    }
    model->resetRows(events);
    auto* view = new QListView(panel);
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setResizeMode(QListView::Adjust);
    view->setWordWrap(true);
    tagExample(view, {QStringLiteral("chat")});
    layout->addWidget(view);
    // The delegate paints from the theme's colours: a restyle or a preview around it repaints it.
    QObject::connect(&ThemeManager::instance(), &ThemeManager::themeChanged, view,
                     [view] { view->viewport()->update(); });
    QObject::connect(&ThemeManager::instance(), &ThemeManager::previewed, view, [view](QWidget* within, bool) {
        if (within && within->isAncestorOf(view))
            view->viewport()->update();
    });
    return panel;
}

QWidget* ThemePreview::examplesStrip() {
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("Panel"));
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(22);
    exampleGroup(layout, sampleText("Messages"), messagesGroup());
    QVBoxLayout* rows = nullptr;
    QWidget* rowsWidget = exampleColumn(6, rows);
    permissionRow(rows, sampleText("Camera"), sampleText("For the face tracker"), true);
    permissionRow(rows, sampleText("Screen"), sampleText("For window capture"), false);
    exampleGroup(layout, sampleText("Cards and rows"), rowsWidget);
    exampleGroup(layout, sampleText("Button states"), buttonStatesGroup());
    exampleGroup(layout, sampleText("Fields"), fieldsGroup());
    exampleGroup(layout, sampleText("Dropdowns"), dropdownsGroup());
    sampleMenu_ = menuSample();
    exampleGroup(layout, sampleText("Menu"), sampleMenu_);
    exampleGroup(layout, sampleText("Dialog"), dialogSample());
    exampleGroup(layout, sampleText("Go live"), goLiveGroup());
    exampleGroup(layout, sampleText("Tooltip"), tooltipGroup());
    auto* canvas = new CanvasExample;
    tagExample(canvas, {QStringLiteral("canvas")});
    exampleGroup(layout, sampleText("Canvas"), canvas);
    layout->addStretch();

    examplesArea_ = new QScrollArea;
    examplesArea_->setWidgetResizable(true);
    examplesArea_->setFrameShape(QFrame::NoFrame);
    examplesArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    examplesArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tagExample(examplesArea_->horizontalScrollBar(), {QStringLiteral("scrollbar")});
    examplesArea_->setWidget(strip);
    wheelguard::install(examplesArea_);
    fit_ = [this] { fitExamples(); };
    // A restyle changes the strip's sizes: it is fitted again once the new sizes have settled.
    ThemeManager::onRestyle(examplesArea_, [this] { QTimer::singleShot(0, this, [this] { fit_(); }); }, {});
    return examplesArea_;
}

}  // namespace tandra

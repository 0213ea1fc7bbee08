#include "inspector/sections/text_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "inspector/sections/text_variables.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/geometry/source_kinds.h"
#include "theme/theme_manager.h"

namespace tandra {

namespace {

constexpr int kRefreshMs = 5000;

QDoubleSpinBox* doubleBox(double minimum, double maximum, int decimals, const QString& suffix) {
    auto* box = new QDoubleSpinBox;
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setKeyboardTracking(false);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(48);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return box;
}

QComboBox* choiceBox(const QList<std::pair<QString, QString>>& items) {
    auto* box = new QComboBox;
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (const auto& [data, label] : items) {
        box->addItem(label, data);
    }
    return box;
}

QFormLayout* formLayout(QWidget* widget) {
    auto* form = new QFormLayout(widget);
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    return form;
}

QLabel* sectionLabel(const QString& title) {
    auto* label = new QLabel(title.toUpper());
    label->setObjectName("SectionLabel");
    return label;
}

QCheckBox* checkBox(const QString& text, const QString& tip) {
    auto* box = new QCheckBox(text);
    box->setToolTip(tip);
    return box;
}

void pick(QComboBox* box, const QString& data) {
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

void setUnlessTyping(QDoubleSpinBox* box, double value) {
    if (!box->hasFocus()) {
        box->setValue(value);
    }
}

}  // namespace

TextSection::TextSection(CoreClient& core, const QString& sourceId, QPlainTextEdit* editor,
                         QWidget* parent)
    : QWidget(parent), core_(&core), sourceId_(sourceId), editor_(editor) {
    build();
    connectEdits();
    auto* timer = new QTimer(this);
    timer->setInterval(kRefreshMs);
    connect(timer, &QTimer::timeout, this, &TextSection::refresh);
    timer->start();
    refresh();
}

TextSection::~TextSection() {
    // A box takes a typed number on Enter or when it loses the focus; going away first, it would
    // drop it.
    leaving_ = true;
    flush();
}

void TextSection::flush() {
    for (QAbstractSpinBox* box : numberBoxes_) {
        box->interpretText();
    }
}

void TextSection::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(8);
    variables_ = new QToolButton(this);
    variables_->setText(tr("Insert variable"));
    variables_->setToolTip(
        tr("The date, the time, your game or your stream title, kept up to date by themselves"));
    variables_->setPopupMode(QToolButton::InstantPopup);
    variables_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    variables_->setProperty("menuButton", true);
    const auto themeIcon = [this] {
        variables_->setIcon(ThemeManager::instance().icon(QStringLiteral("braces")));
    };
    themeIcon();
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, variables_, themeIcon);
    menu_ = new QMenu(variables_);
    variables_->setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] { fillVariableMenu(menu_); });
    top->addWidget(variables_);
    top->addStretch(1);
    root->addLayout(top);

    caption_ = new QLabel(this);
    caption_->setObjectName("Caption");
    caption_->setWordWrap(true);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setVisible(false);
    root->addWidget(caption_);

    root->addWidget(sectionLabel(tr("Text box")));
    auto* boxHost = new QWidget(this);
    boxForm_ = formLayout(boxHost);
    wrap_ = checkBox(tr("Wrap in a box"), tr("Words wrap inside a box you size, so the text keeps "
                                             "to its spot (a caption strip, a name plate)"));
    boxForm_->addRow(wrap_);
    boxRow_ = new QWidget;
    auto* sizes = new QHBoxLayout(boxRow_);
    sizes->setContentsMargins(0, 0, 0, 0);
    sizes->setSpacing(6);
    width_ = doubleBox(1, 100000, 0, tr(" px"));
    height_ = doubleBox(1, 100000, 0, tr(" px"));
    sizes->addWidget(width_, 1);
    sizes->addWidget(new QLabel(QStringLiteral("×")));
    sizes->addWidget(height_, 1);
    boxForm_->addRow(tr("Box"), boxRow_);
    fit_ = checkBox(tr("Fit to box"),
                    tr("Shrinks the text only as much as it needs to fit, never past the "
                       "smallest size"));
    boxForm_->addRow(fit_);
    smallest_ = doubleBox(1, 2000, 0, tr(" px"));
    smallest_->setToolTip(tr("Fit to box goes no smaller than this; past it, the text ends in …"));
    boxForm_->addRow(tr("Smallest"), smallest_);
    lines_ = new QSpinBox;
    lines_->setRange(0, 99);
    lines_->setSpecialValueText(tr("Any"));
    lines_->setKeyboardTracking(false);
    lines_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    lines_->setAlignment(Qt::AlignRight);
    lines_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    boxForm_->addRow(tr("Lines"), lines_);
    vertical_ = choiceBox({{QStringLiteral("top"), tr("Top")},
                           {QStringLiteral("middle"), tr("Middle")},
                           {QStringLiteral("bottom"), tr("Bottom")}});
    boxForm_->addRow(tr("Vertical"), vertical_);
    root->addWidget(boxHost);

    root->addWidget(sectionLabel(tr("Reveal")));
    auto* revealHost = new QWidget(this);
    revealForm_ = formLayout(revealHost);
    reveal_ = choiceBox({{QStringLiteral("none"), tr("None")},
                         {QStringLiteral("typewriter"), tr("Typewriter")},
                         {QStringLiteral("handwriting"), tr("Handwriting")},
                         {QStringLiteral("words"), tr("Word by word")},
                         {QStringLiteral("fade"), tr("Fade in letters")},
                         {QStringLiteral("scramble"), tr("Scramble")}});
    const QStringList tips = {tr("One letter at a time"), tr("A pen writing along each line"),
                              tr("Whole words, one after another"),
                              tr("Each letter fades in just after the one before"),
                              tr("Letters start scrambled and settle, left to right")};
    for (int i = 0; i < tips.size(); ++i) {
        reveal_->setItemData(i + 1, tips.at(i), Qt::ToolTipRole);
    }
    revealForm_->addRow(tr("Effect"), reveal_);
    speed_ = doubleBox(1, 400, 0, tr(" letters/s"));
    speed_->setToolTip(tr("How fast it writes"));
    revealForm_->addRow(tr("Speed"), speed_);
    delay_ = doubleBox(0, 30, 1, tr(" s"));
    delay_->setToolTip(tr("A pause before it starts"));
    revealForm_->addRow(tr("Delay"), delay_);
    playsWhen_ = choiceBox({{QStringLiteral("both"), tr("It comes on or its text changes")},
                            {QStringLiteral("show"), tr("It comes on")},
                            {QStringLiteral("change"), tr("Its text changes")}});
    playsWhen_->setToolTip(tr("Text changes: a variable's new value (your game, the date)"));
    revealForm_->addRow(tr("Plays when"), playsWhen_);
    cursor_ = checkBox(tr("Show a cursor"), {});
    revealForm_->addRow(cursor_);
    root->addWidget(revealHost);

    root->addWidget(sectionLabel(tr("Dot matrix")));
    auto* lampHost = new QWidget(this);
    lampForm_ = formLayout(lampHost);
    led_ = checkBox(tr("LED sign look"), tr("Draws the letters as a grid of round lamps, the ones "
                                            "they cover lit, with a glow. Works with any font"));
    lampForm_->addRow(led_);
    lettering_ = choiceBox({{QStringLiteral("smooth"), tr("Smooth")},
                            {QStringLiteral("sign5x7"), tr("Sign 5x7")},
                            {QStringLiteral("sign7x9"), tr("Sign 7x9")}});
    lettering_->setToolTip(
        tr("Smooth: your font on the lamps. Sign: a built-in sign lettering "
           "drawn lamp by lamp, every lamp on or off, a capital 7 (or 9) lamps "
           "tall"));
    lampForm_->addRow(tr("Lettering"), lettering_);
    pitch_ = doubleBox(0, 256, 1, tr(" px"));
    pitch_->setSpecialValueText(tr("Auto"));
    pitch_->setToolTip(
        tr("How far apart the lamps are. Auto picks one fine enough for this font "
           "that every stroke lights"));
    lampForm_->addRow(tr("Lamp pitch"), pitch_);
    dot_ = doubleBox(20, 100, 0, tr(" %"));
    dot_->setToolTip(tr("Each lamp's size, as a share of the pitch"));
    lampForm_->addRow(tr("Dot size"), dot_);
    ghost_ = doubleBox(0, 100, 0, tr(" %"));
    ghost_->setToolTip(tr("How much the unlit lamps show (0: not at all)"));
    lampForm_->addRow(tr("Unlit lamps"), ghost_);
    glow_ = doubleBox(0, 100, 0, tr(" %"));
    glow_->setToolTip(tr("How strongly the lit lamps glow"));
    lampForm_->addRow(tr("Glow"), glow_);
    reach_ = doubleBox(0.5, 8, 1, tr(" lamps"));
    reach_->setToolTip(tr("How far the glow reaches"));
    lampForm_->addRow(tr("Glow reach"), reach_);
    lampRow_ = new QWidget;
    auto* colours = new QHBoxLayout(lampRow_);
    colours->setContentsMargins(0, 0, 0, 0);
    colours->setSpacing(6);
    lampColor_ = choiceBox({{QStringLiteral("text"), tr("Text color")},
                            {QStringLiteral("accent"), tr("Theme accent")},
                            {QStringLiteral("custom"), tr("Custom")}});
    lampColor_->setToolTip(
        tr("The lamps' color. Theme accent takes your theme's accent color as it is now"));
    lampButton_ = new QPushButton;
    lampButton_->setToolTip(tr("Pick the lamps' color"));
    colours->addWidget(lampColor_, 1);
    colours->addWidget(lampButton_, 0);
    lampForm_->addRow(tr("Lamp color"), lampRow_);
    root->addWidget(lampHost);

    numberBoxes_ = {width_, height_, smallest_, lines_, speed_, delay_,
                    pitch_, dot_,    ghost_,    glow_,  reach_};
}

QJsonObject TextSection::sourceRecord() const {
    return core_->readers().source(sourceId_);
}

double TextSection::referenceHeight() const {
    const QJsonObject canvas = core_->readers().mainCanvas();
    const double reference = canvas.value("reference_height_px").toDouble(0);
    if (reference > 0) {
        return reference;
    }
    const QJsonArray resolution = canvas.value("resolution").toArray();
    if (resolution.size() > 1 && resolution.at(1).toDouble(0) > 0) {
        return resolution.at(1).toDouble();
    }
    return 1080;
}

bool TextSection::rowShown(QWidget* field) const {
    for (QFormLayout* form : {boxForm_, revealForm_, lampForm_}) {
        if (form->indexOf(field) >= 0) {
            return form->isRowVisible(field);
        }
    }
    return false;
}

void TextSection::refresh() {
    const QJsonObject record = sourceRecord();
    if (record.isEmpty()) {
        return;
    }
    const double height = referenceHeight();
    const QString words = valueText(record, "text");
    const QString shown =
        words.contains(QLatin1Char('{')) ? text_variables::expand(words) : QString();
    caption_->setVisible(!shown.isEmpty() && shown != words);
    caption_->setText(tr("Shows: %1").arg(shown));
    refreshBox(record, height);
    refreshReveal(record);
    refreshLamps(record, height);
}

void TextSection::refreshBox(const QJsonObject& record, double height) {
    const bool wrapped = sourceValues(record, "text_box").value("t").toString() == "vec2";
    {
        const QSignalBlocker block(wrap_);
        wrap_->setChecked(wrapped);
    }
    for (QWidget* row : {static_cast<QWidget*>(boxRow_), static_cast<QWidget*>(fit_),
                         static_cast<QWidget*>(smallest_), static_cast<QWidget*>(lines_),
                         static_cast<QWidget*>(vertical_)}) {
        boxForm_->setRowVisible(row, wrapped);
    }
    if (!wrapped) {
        return;
    }
    const QPointF box = valueVec2(record, "text_box", QPointF(1, 0.1));
    {
        const QSignalBlocker a(width_), b(height_);
        setUnlessTyping(width_, box.x() * height);
        setUnlessTyping(height_, box.y() * height);
    }
    const QSignalBlocker a(fit_), b(smallest_), c(lines_), d(vertical_);
    const QJsonValue fit = sourceValues(record, "fit").value("v");
    fit_->setChecked(fit.isUndefined() ? true : fit.toBool());
    const double size = valueFloat(record, "size", 0.06);
    setUnlessTyping(smallest_, valueFloat(record, "min_size", size * 0.35) * height);
    smallest_->setEnabled(fit_->isChecked());
    if (!lines_->hasFocus()) {
        lines_->setValue(sourceValues(record, "max_lines").value("v").toInt(0));
    }
    const QString valign = valueText(record, "valign");
    pick(vertical_, valign.isEmpty() ? QStringLiteral("top") : valign);
}

void TextSection::refreshReveal(const QJsonObject& record) {
    const QString reveal = valueText(record, "reveal");
    const bool active = !reveal.isEmpty() && reveal != QLatin1String("none");
    {
        const QSignalBlocker block(reveal_);
        pick(reveal_, active ? reveal : QStringLiteral("none"));
    }
    revealForm_->setRowVisible(speed_, active);
    revealForm_->setRowVisible(delay_, active);
    revealForm_->setRowVisible(playsWhen_, active);
    revealForm_->setRowVisible(cursor_, reveal == QLatin1String("typewriter"));
    if (!active) {
        return;
    }
    const QSignalBlocker a(speed_), b(delay_), c(playsWhen_), d(cursor_);
    setUnlessTyping(speed_, valueFloat(record, "reveal_speed", 24));
    setUnlessTyping(delay_, valueFloat(record, "reveal_delay", 0));
    const QString on = valueText(record, "reveal_on");
    pick(playsWhen_, on.isEmpty() ? QStringLiteral("both") : on);
    cursor_->setChecked(sourceValues(record, "reveal_cursor").value("v").toBool(false));
}

QColor TextSection::lampColour(const QJsonObject& record) const {
    return valueColor(record, "led_color", valueColor(record, "color", Qt::white));
}

void TextSection::refreshLamps(const QJsonObject& record, double height) {
    const bool led = sourceValues(record, "led").value("v").toBool(false);
    {
        const QSignalBlocker block(led_);
        led_->setChecked(led);
    }
    const QString lettering = valueText(record, "led_lettering");
    const bool sign =
        lettering == QLatin1String("sign5x7") || lettering == QLatin1String("sign7x9");
    for (QWidget* row : {static_cast<QWidget*>(lettering_), static_cast<QWidget*>(pitch_),
                         static_cast<QWidget*>(dot_), static_cast<QWidget*>(ghost_),
                         static_cast<QWidget*>(glow_), static_cast<QWidget*>(reach_), lampRow_}) {
        lampForm_->setRowVisible(row, led);
    }
    if (sign) {
        lampForm_->setRowVisible(pitch_, false);
    }
    if (!led) {
        return;
    }
    const QSignalBlocker a(lettering_), b(pitch_), c(dot_), d(ghost_), e(glow_), f(reach_),
        g(lampColor_);
    pick(lettering_, sign ? lettering : QStringLiteral("smooth"));
    setUnlessTyping(pitch_, valueFloat(record, "led_spacing", 0) * height);
    setUnlessTyping(dot_, valueFloat(record, "led_dot", 0.72) * 100);
    setUnlessTyping(ghost_, valueFloat(record, "led_ghost", 0.06) * 100);
    setUnlessTyping(glow_, valueFloat(record, "led_glow", 0.45) * 100);
    setUnlessTyping(reach_, valueFloat(record, "led_glow_size", 2.5));
    const bool custom = sourceValues(record, "led_color").value("t").toString() == "color";
    const QColor lamp = lampColour(record);
    const QColor accent = ThemeManager::instance().color(QStringLiteral("color.accent"));
    const bool isAccent = custom && lamp.rgb() == accent.rgb();
    pick(lampColor_, !custom    ? QStringLiteral("text")
                     : isAccent ? QStringLiteral("accent")
                                : QStringLiteral("custom"));
    const QString name = lamp.name(QColor::HexRgb);
    lampButton_->setText(name.toUpper());
    lampButton_->setStyleSheet(
        QStringLiteral("QPushButton { border-left: 14px solid %1; }").arg(name));
}

}  // namespace tandra

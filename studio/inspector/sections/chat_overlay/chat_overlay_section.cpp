#include "inspector/sections/chat_overlay/chat_overlay_section.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

#include "core/core_client.h"
#include "looks/chat_look_keys.h"
#include "preview/geometry/source_kinds.h"
#include "sources/typed_values.h"
#include "theme/theme_manager.h"
#include "widgets/font_picker.h"
#include "widgets/modal_hold.h"
#include "widgets/preset_spin_box.h"
#include "widgets/wrap_check_box.h"

namespace tandra {

namespace {

const QColor bubbleFallback = QColor::fromRgbF(0.07F, 0.07F, 0.09F, 0.72F);

double whole(double x) {
    return x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
}

// A typed value the section can read: a non-empty object.
QJsonObject typed(const QJsonObject& values, const QString& key) {
    return values.value(key).toObject();
}

double floatOf(const QJsonObject& values, const QString& key, double fallback) {
    const QJsonObject value = typed(values, key);
    return value.value("t").toString() == QLatin1String("float") && value.value("v").isDouble()
               ? value.value("v").toDouble()
               : fallback;
}

QString textOf(const QJsonObject& values, const QString& key) {
    return typed(values, key).value("v").toString();
}

void pick(QComboBox* box, const QVariant& data) {
    int at = 0;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i) == data) {
            at = i;
            break;
        }
    }
    box->setCurrentIndex(at);
}

QWidget* swatchWithLabel(QWidget* parent, QToolButton* button, const QString& text) {
    auto* holder = new QWidget(parent);
    auto* box = new QHBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    button->setParent(holder);
    box->addWidget(button);
    box->addWidget(new QLabel(text, holder));
    return holder;
}

}  // namespace

ChatOverlaySection::ChatOverlaySection(CoreClient& core, const QString& sourceId, QWidget* parent)
    : QWidget(parent), core_(&core), sourceId_(sourceId) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);
    form_ = new QFormLayout;
    form_->setContentsMargins(0, 0, 0, 0);
    form_->setHorizontalSpacing(12);
    form_->setVerticalSpacing(8);
    buildThemeRows();

    auto* box = new QHBoxLayout;
    width_ = pixelSpinBox(40, 7680);
    width_->setObjectName("ChatBoxWidth");
    width_->setAccessibleName(tr("Box width"));
    height_ = pixelSpinBox(40, 4320);
    height_->setObjectName("ChatBoxHeight");
    height_->setAccessibleName(tr("Box height"));
    box->addWidget(width_);
    box->addWidget(height_);
    form_->addRow(tr("Box"), box);
    font_ = new FontPicker(this);
    font_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    form_->addRow(tr("Font"), font_);
    weight_ = new QComboBox(this);
    weight_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    const std::pair<const char*, int> weights[] = {
        {"Regular", 400}, {"Medium", 500}, {"Semibold", 600}, {"Bold", 700}, {"Extra bold", 800}};
    for (const auto& [text, value] : weights) {
        weight_->addItem(tr(text), value);
    }
    form_->addRow(tr("Weight"), weight_);
    textSize_ = pixelSpinBox(6, 400);
    form_->addRow(tr("Text size"), textSize_);
    auto* colours = new QWidget(this);
    auto* colourRow = new QHBoxLayout(colours);
    colourRow->setContentsMargins(0, 0, 0, 0);
    colourRow->setSpacing(12);
    textColor_ = colorButton("color", tr("Text color"), Qt::white);
    bubbleColor_ = colorButton("background", tr("Bubble color"), bubbleFallback);
    colourRow->addWidget(swatchWithLabel(colours, textColor_, tr("Text")));
    colourRow->addWidget(swatchWithLabel(colours, bubbleColor_, tr("Background")));
    colourRow->addStretch(1);
    form_->addRow(tr("Colors"), colours);
    auto* corners = new QHBoxLayout;
    radius_ = pixelSpinBox(0, 200);
    radius_->setToolTip(tr("Corner roundness"));
    gap_ = pixelSpinBox(0, 200);
    gap_->setToolTip(tr("Space between messages"));
    corners->addWidget(radius_);
    corners->addWidget(gap_);
    form_->addRow(tr("Corners, gap"), corners);
    order_ = new QComboBox(this);
    order_->addItem(tr("Newest at the bottom"), QStringLiteral("newest_bottom"));
    order_->addItem(tr("Newest at the top"), QStringLiteral("newest_top"));
    form_->addRow(tr("Order"), order_);
    align_ = new QComboBox(this);
    align_->addItem(tr("Left"), QStringLiteral("left"));
    align_->addItem(tr("Center"), QStringLiteral("center"));
    align_->addItem(tr("Right"), QStringLiteral("right"));
    form_->addRow(tr("Align"), align_);
    fade_ = new PresetSpinBox(PresetSpinBox::Duration, this);
    fade_->setRange(0, 3600);
    fade_->setPresets({5, 10, 15, 30, 60, 120, 300, 600, 1800, 3600});
    fade_->setSpecialValueText(tr("Stay"));
    fade_->setAccessibleName(tr("Fade after"));
    fade_->setToolTip(
        tr("How long a message shows before it fades away. Stay keeps them until "
           "newer ones push them out. Use the arrows or type a time."));
    form_->addRow(tr("Fade after"), fade_);
    entrance_ = new QComboBox(this);
    entrance_->addItem(tr("Slide in"), QStringLiteral("slide"));
    entrance_->addItem(tr("Fade in"), QStringLiteral("fade"));
    entrance_->addItem(tr("Pop"), QStringLiteral("pop"));
    entrance_->addItem(tr("Appear"), QStringLiteral("none"));
    form_->addRow(tr("New messages"), entrance_);
    count_ = new PresetSpinBox(PresetSpinBox::Count, this);
    count_->setRange(0, 200);
    count_->setCountTexts(tr("1 message"), tr("%1 messages"));
    count_->setPresets(
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 25, 30, 40, 50, 75, 100, 150, 200});
    count_->setSpecialValueText(tr("As many as fit"));
    count_->setAccessibleName(tr("At most"));
    count_->setToolTip(tr("How many messages show at once. Use the arrows or type a number."));
    form_->addRow(tr("At most"), count_);
    emotes_ = new QComboBox(this);
    const std::pair<const char*, double> sizes[] = {
        {"Small", 1.1}, {"Medium", 1.3}, {"Large", 1.6}, {"Huge", 2.0}};
    for (const auto& [text, value] : sizes) {
        emotes_->addItem(tr(text), value);
    }
    form_->addRow(tr("Emotes"), emotes_);
    badges_ = new QComboBox(this);
    badges_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    badges_->setToolTip(
        tr("Badges before each name on stream. The Chat panel always shows them all."));
    badges_->addItem(tr("Compact"), QStringLiteral("compact"));
    badges_->setItemData(0,
                         tr("One badge per person: their highest role (Host, Mod, VIP) as its "
                            "icon, or their subscriber badge"),
                         Qt::ToolTipRole);
    badges_->addItem(tr("All"), QStringLiteral("all"));
    badges_->setItemData(1, tr("Every badge the platform gives, then HOST, MOD, VIP and SUB"),
                         Qt::ToolTipRole);
    badges_->addItem(tr("None"), QStringLiteral("none"));
    badges_->setItemData(2, tr("Names only"), Qt::ToolTipRole);
    form_->addRow(tr("Badges"), badges_);

    auto* shows = new QWidget(this);
    auto* showsBox = new QVBoxLayout(shows);
    showsBox->setContentsMargins(0, 0, 0, 0);
    showsBox->setSpacing(8);
    const struct {
        const char* key;
        const char* text;
        const char* tip;
        bool fallback;
    } switches[] = {
        {"show_chat", "Chat messages", "Messages from every connected platform", true},
        {"show_events", "Events",
         "Follows, subs, Glints, bits, KICKs, redemptions and raids, as cards", true},
        {"show_platform", "Platform marks", "Each platform's logo before names, for multistreams",
         true},
        {"show_pronouns", "Pronouns", "When the viewer has set them", true},
        {"show_featured", "Featured message",
         "A message you choose with Show on stream (Chat panel, right-click), as a card", true},
        {"hide_commands", "Hide !commands", "Messages starting with ! stay off the stream", true},
        {"hide_bots", "Hide bots", "Chat bot replies stay off the stream", false},
    };
    for (const auto& entry : switches) {
        auto* check = new WrapCheckBox(tr(entry.text), shows);
        check->setToolTip(tr(entry.tip));
        check->setProperty("default", entry.fallback);
        const QString key = QString::fromLatin1(entry.key);
        const QString text = tr(entry.text);
        connect(check, &QCheckBox::toggled, this, [this, key, text](bool on) {
            setProp(key, typedBool(on), tr("%1: %2").arg(text, on ? tr("on") : tr("off")), {});
        });
        switches_.insert(key, check);
        showsBox->addWidget(check);
    }
    form_->addRow(tr("Shows"), shows);

    auto* names = new QWidget(this);
    auto* grid = new QGridLayout(names);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(2, 1);
    const struct {
        const char* key;
        const char* role;
        int row;
        int column;
    } roles[] = {{"host_color", "Host", 0, 0},
                 {"mod_color", "Mod", 0, 1},
                 {"vip_color", "VIP", 1, 0},
                 {"sub_color", "Sub", 1, 1}};
    for (const auto& entry : roles) {
        const QString key = QString::fromLatin1(entry.key);
        const QString role = tr(entry.role);
        auto* button = new QToolButton(names);
        button->setText(role);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setProperty("menuButton", true);
        auto* menu = new QMenu(button);
        connect(menu->addAction(tr("Choose a color…")), &QAction::triggered, this,
                [this, key, role] { chooseRoleColor(key, role); });
        connect(menu->addAction(tr("Use their own colors")), &QAction::triggered, this,
                [this, key, role] { resetRoleColor(key, role); });
        button->setMenu(menu);
        roles_.insert(key, button);
        grid->addWidget(button, entry.row, entry.column);
    }
    form_->addRow(tr("Name colors"), names);
    buildAlertRows();

    auto* from = new QWidget(this);
    auto* fromRow = new QHBoxLayout(from);
    fromRow->setContentsMargins(0, 0, 0, 0);
    fromRow->setSpacing(12);
    for (const auto& [key, text] : {std::pair{"orbisk", "Orbisk"}, std::pair{"owncast", "Owncast"},
                                    std::pair{"rumble", "Rumble"}}) {
        auto* check = new WrapCheckBox(tr(text), from);
        connect(check, &QCheckBox::toggled, this, &ChatOverlaySection::sendHiddenPlatforms);
        platforms_.insert(QString::fromLatin1(key), check);
        fromRow->addWidget(check);
    }
    fromRow->addStretch(1);
    form_->addRow(tr("On stream from"), from);
    root->addLayout(form_);
    root->addWidget(buildTestRow());
    root->addStretch(1);

    connect(width_, &QDoubleSpinBox::valueChanged, this, &ChatOverlaySection::sendSize);
    connect(height_, &QDoubleSpinBox::valueChanged, this, &ChatOverlaySection::sendSize);
    connect(font_, &FontPicker::familyChosen, this, [this](const QString& family) {
        setProp("font_family", typedText(family), tr("Chat font"), {});
    });
    connect(weight_, &QComboBox::activated, this, [this] {
        setProp("weight", typedFloat(weight_->currentData().toInt()), tr("Chat weight"), {});
    });
    const auto lengthEdit = [this](QDoubleSpinBox* spin, const char* key, const QString& label,
                                   const char* coalesce) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, key, label, coalesce](double px) {
            setProp(key, typedFloat(px / referenceHeight()), label, QString::fromLatin1(coalesce));
        });
    };
    lengthEdit(textSize_, "text_size", tr("Chat text size"), "chat-text-size");
    lengthEdit(radius_, "radius", tr("Chat corners"), "chat-radius");
    lengthEdit(gap_, "gap", tr("Chat spacing"), "chat-gap");
    const auto choice = [this](QComboBox* combo, const char* key, const QString& label) {
        connect(combo, &QComboBox::activated, this, [this, combo, key, label] {
            setProp(key, typedEnum(combo->currentData().toString()), label, {});
        });
    };
    choice(order_, "order", tr("Chat order"));
    choice(align_, "align", tr("Chat alignment"));
    choice(entrance_, "entrance", tr("Chat entrance"));
    connect(fade_, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        setProp("fade_after", typedFloat(seconds), tr("Chat fade"), QStringLiteral("chat-fade"));
    });
    connect(count_, &QDoubleSpinBox::valueChanged, this, [this](double rows) {
        setProp("max_rows", typedFloat(rows), tr("Chat message count"),
                QStringLiteral("chat-max-rows"));
    });
    connect(emotes_, &QComboBox::activated, this, [this] {
        setProp("emote_size", typedFloat(emotes_->currentData().toDouble()), tr("Emote size"), {});
    });
    connect(badges_, &QComboBox::activated, this, [this] {
        setProp("badges", typedEnum(badges_->currentData().toString()),
                tr("Chat badges: %1").arg(badges_->currentText()), {});
    });
    refresh();
}

ChatOverlaySection::~ChatOverlaySection() = default;

QDoubleSpinBox* ChatOverlaySection::pixelSpinBox(double minimum, double maximum) {
    auto* spin = new QDoubleSpinBox(this);
    spin->setRange(minimum, maximum);
    spin->setDecimals(0);
    spin->setSuffix(tr(" px"));
    spin->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return spin;
}

QJsonObject ChatOverlaySection::values() const {
    return core_->readers().source(sourceId_).value("props").toObject().value("values").toObject();
}

double ChatOverlaySection::referenceHeight() const {
    const QJsonObject canvas = core_->readers().mainCanvas();
    const double reference = canvas.value("reference_height_px").toDouble();
    if (reference > 0) {
        return reference;
    }
    const QJsonArray resolution = canvas.value("resolution").toArray();
    if (resolution.size() >= 2 && resolution.at(1).toDouble() > 0) {
        return resolution.at(1).toDouble();
    }
    return 1080;
}

void ChatOverlaySection::setProp(const QString& key, const QJsonObject& value, const QString& label,
                                 const QString& coalesce) {
    QJsonArray commands{
        QJsonObject{{"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}}};
    // A look of its own no longer matches the chat theme it was given.
    if (chatLookKeys().contains(key) && !textOf(values(), "theme").isEmpty()) {
        commands.append(QJsonObject{{"cmd", "set_property"},
                                    {"node", sourceId_},
                                    {"key", "theme"},
                                    {"value", typedText({})}});
    }
    const ModalHold hold(this);
    core_->transact(label, commands, coalesce);
}

void ChatOverlaySection::sendSize() {
    const double reference = referenceHeight();
    setProp("size", typedVec2(width_->value() / reference, height_->value() / reference),
            tr("Chat box size"), QStringLiteral("chat-size"));
}

QToolButton* ChatOverlaySection::colorButton(const QString& key, const QString& label,
                                             const QColor& fallback) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setToolTip(label);
    connect(button, &QToolButton::clicked, this, [this, key, label, fallback] {
        const ModalHold hold(this);
        const QColor current = valueColor(core_->readers().source(sourceId_), key, fallback);
        const QColor chosen =
            QColorDialog::getColor(current, this, label, QColorDialog::ShowAlphaChannel);
        if (chosen.isValid()) {
            setProp(key, typedColor(chosen), label, {});
        }
    });
    return button;
}

void ChatOverlaySection::showSwatch(QToolButton* button, const QColor& colour) {
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(QSize(22, 22) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath round;
    round.addEllipse(QRectF(1, 1, 20, 20));
    painter.setClipPath(round);
    for (int row = 0; row * 5 < 22; ++row) {
        for (int column = 0; column * 5 < 22; ++column) {
            const int grey = (row + column) % 2 == 0 ? 245 : 200;
            painter.fillRect(column * 5, row * 5, 5, 5, QColor(grey, grey, grey));
        }
    }
    painter.fillRect(0, 0, 22, 22, colour);
    painter.setClipping(false);
    painter.setPen(QPen(ThemeManager::instance().color(QStringLiteral("color.border")), 1));
    painter.drawEllipse(QRectF(1, 1, 20, 20));
    painter.end();
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(22, 22));
}

void ChatOverlaySection::chooseRoleColor(const QString& key, const QString& role) {
    const ModalHold hold(this);
    const QColor current = valueColor(core_->readers().source(sourceId_), key, Qt::white);
    const QColor chosen = QColorDialog::getColor(current, this, tr("%1 names").arg(role));
    if (chosen.isValid()) {
        setProp(key, typedColor(chosen), tr("%1 name color").arg(role), {});
    }
}

void ChatOverlaySection::resetRoleColor(const QString& key, const QString& role) {
    const ModalHold hold(this);
    core_->transact(tr("%1 name color").arg(role),
                    QJsonArray{QJsonObject{{"cmd", "set_property"},
                                           {"node", sourceId_},
                                           {"key", key},
                                           {"value", QJsonValue::Null}}},
                    {});
}

void ChatOverlaySection::sendHiddenPlatforms() {
    QStringList hidden;
    for (const char* key : {"orbisk", "owncast", "rumble"}) {
        if (!platforms_.value(QString::fromLatin1(key))->isChecked()) {
            hidden.append(QString::fromLatin1(key));
        }
    }
    setProp("hide_platforms", typedText(hidden.join(QLatin1Char(','))),
            tr("Chat overlay platforms"), {});
}

void ChatOverlaySection::refresh() {
    const QJsonObject stored = values();
    const double reference = referenceHeight();
    QJsonObject size = typed(stored, "size");
    QJsonArray pair = size.value("v").toArray();
    const bool sized = size.value("t").toString() == QLatin1String("vec2") && pair.size() == 2 &&
                       pair.at(0).isDouble() && pair.at(1).isDouble();
    const double w = sized ? pair.at(0).toDouble() : 0.5;
    const double h = sized ? pair.at(1).toDouble() : 0.75;
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    for (QObject* control :
         std::initializer_list<QObject*>{width_, height_, textSize_, radius_, gap_, fade_, count_,
                                         weight_, order_, align_, entrance_, emotes_, badges_}) {
        blocks.push_back(std::make_unique<QSignalBlocker>(control));
    }
    const QString entrance = textOf(stored, "entrance");
    pick(entrance_, entrance.isEmpty() ? QStringLiteral("slide") : entrance);
    count_->setValue(floatOf(stored, "max_rows", 0));
    const double emote = floatOf(stored, "emote_size", 1.3);
    int nearest = 0;
    for (int i = 1; i < emotes_->count(); ++i) {
        if (std::abs(emotes_->itemData(i).toDouble() - emote) <
            std::abs(emotes_->itemData(nearest).toDouble() - emote)) {
            nearest = i;
        }
    }
    emotes_->setCurrentIndex(nearest);
    QString badges = textOf(stored, "badges");
    if (badges.isEmpty()) {
        const QJsonObject roles = typed(stored, "show_roles");
        badges = roles.isEmpty() || roles.value("v").toBool() ? QStringLiteral("compact")
                                                              : QStringLiteral("none");
    }
    pick(badges_, badges);
    width_->setValue(whole(w * reference));
    height_->setValue(whole(h * reference));
    textSize_->setValue(whole(floatOf(stored, "text_size", 0.026) * reference));
    radius_->setValue(whole(floatOf(stored, "radius", 0.012) * reference));
    gap_->setValue(whole(floatOf(stored, "gap", 0.007) * reference));
    fade_->setValue(floatOf(stored, "fade_after", 0));
    pick(weight_, static_cast<int>(std::trunc(floatOf(stored, "weight", 500))));
    const QString order = textOf(stored, "order");
    pick(order_, order.isEmpty() ? QStringLiteral("newest_bottom") : order);
    const QString align = textOf(stored, "align");
    pick(align_, align.isEmpty() ? QStringLiteral("left") : align);
    const QString family = textOf(stored, "font_family");
    font_->setFamily(family.isEmpty() ? QStringLiteral("Inter") : family);
    for (auto it = switches_.begin(); it != switches_.end(); ++it) {
        const QSignalBlocker blocker(it.value());
        const QJsonObject value = typed(stored, it.key());
        it.value()->setChecked(value.isEmpty() ? it.value()->property("default").toBool()
                                               : value.value("v").toBool());
    }
    const QStringList hidden =
        textOf(stored, "hide_platforms").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (auto it = platforms_.begin(); it != platforms_.end(); ++it) {
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(!hidden.contains(it.key()));
    }
    const QJsonObject source = core_->readers().source(sourceId_);
    for (auto it = roles_.begin(); it != roles_.end(); ++it) {
        if (typed(stored, it.key()).isEmpty()) {
            const qreal ratio = devicePixelRatioF();
            QPixmap dashed(QSize(14, 14) * ratio);
            dashed.setDevicePixelRatio(ratio);
            dashed.fill(Qt::transparent);
            QPainter painter(&dashed);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(
                QPen(ThemeManager::instance().color(QStringLiteral("color.text.secondary")), 1,
                     Qt::DashLine));
            painter.drawEllipse(QRectF(1.5, 1.5, 11, 11));
            painter.end();
            it.value()->setIcon(QIcon(dashed));
            it.value()->setToolTip(tr("Their own colors"));
        } else {
            showSwatch(it.value(), valueColor(source, it.key(), Qt::white));
            it.value()->setIconSize(QSize(14, 14));
            it.value()->setToolTip(tr("Click to change or use their own colors"));
        }
    }
    showSwatch(textColor_, valueColor(source, "color", Qt::white));
    showSwatch(bubbleColor_, valueColor(source, "background", bubbleFallback));
    const QString look = textOf(stored, "look");
    bubbleColor_->setEnabled(look != QLatin1String("lines"));
    refreshThemeRows();
    refreshAlertRows();
}

QJsonObject ChatOverlaySection::sourceRecord() const {
    return core_->readers().source(sourceId_);
}

}  // namespace tandra

// The rows of a filter's card below its header: its caption, the special rows of its type, then
// one slider row per knob.

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/filters/ambient_status.h"
#include "inspector/filters/filter_form.h"
#include "inspector/filters/filter_values.h"
#include "inspector/filters/filters_section.h"
#include "inspector/filters/follow_menu.h"
#include "inspector/filters/knob_row.h"
#include "inspector/source_form.h"
#include "sources/typed_values.h"

namespace tandra {
namespace {

QJsonObject setFilterPropertyCommand(const QString& filterId, const QString& key,
                                     const QJsonValue& value) {
    return {{"cmd", "set_filter_property"}, {"filter", filterId}, {"key", key}, {"value", value}};
}

QString buttonStyle(const QColor& colour) {
    return QStringLiteral("QPushButton { background: %1; min-width: 44px; max-width: 44px; }")
        .arg(colour.name(QColor::HexRgb));
}

bool fuzzyEqual(double a, double b) {
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

QColor tintOf(const QJsonObject& filter, const QString& part) {
    const QJsonObject props = filter.value("props").toObject();
    const auto channel = [&](const char* c) {
        const QString key = QStringLiteral("tint_%1_%2").arg(part, QLatin1String(c));
        return static_cast<float>(std::clamp(propNumber(props, key, 1), 0.0, 1.0));
    };
    QColor colour;
    colour.setRgbF(channel("r"), channel("g"), channel("b"));
    return colour;
}

// The collection's sources by id, whether the snapshot lists them or keys them by id.
QJsonObject sourcesById(const QJsonValue& sources) {
    if (!sources.isArray()) {
        return sources.toObject();
    }
    QJsonObject byId;
    for (const QJsonValue& value : sources.toArray()) {
        byId.insert(value.toObject().value("id").toString(), value);
    }
    return byId;
}

}  // namespace

bool FiltersSection::probeKeyColor(QColor* colour, double* tolerance) const {
    return keyColor_ && keyColor_(ownerId_, colour, tolerance);
}

void FiltersSection::setChoice(const QString& filterId, const QString& value) {
    choices_.insert(filterId, value);
    for (CardEntry& entry : entries_) {
        if (entry.filterId == filterId) {
            entry.cardKey.clear();
        }
    }
    rebuild();
}

void FiltersSection::addSpecialRows(QFormLayout* form, const QJsonObject& filterRecord,
                                    QWidget* frame) {
    const QString id = filterRecord.value("id").toString();
    const QString type = filterRecord.value("type_id").toString();
    const QString caption = filterCaption(type);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, frame);
        label->setObjectName(QStringLiteral("Caption"));
        label->setWordWrap(true);
        form->addRow(label);
    }
    if (type == "tandra.filter.color_grade") {
        addGradeRows(form, filterRecord, frame);
    }
    if (type == "tandra.filter.ambient") {
        addAmbientRows(form, filterRecord, frame);
    }
    FilterFormContext context;
    context.ownerId = ownerId_;
    context.sources = sourcesById(client_->readers().collection().value("sources"));
    if (type == "tandra.filter.shader") {
        context.shader = shaders_.info(filterRecord);
    }
    FieldRowHooks hooks;
    hooks.live = [this, id](const FormField& field, const QJsonValue& shown) {
        queueFilterProperty(id, field.key, typedValueFor(field, shown), field.undoLabel);
    };
    hooks.commit = [this, id, type](const FormField& field, const QJsonValue& shown) {
        if (type == "tandra.filter.develop" && field.key == "look") {
            changeDevelopLook(id, shown.toString());
            return;
        }
        if (type == "tandra.filter.chroma_key" && field.key == "key") {
            chooseKeyColor(id, shown.toString());
            return;
        }
        if (type == "tandra.filter.shader" && field.key == "shader") {
            QString label = field.undoLabel;
            for (const FormChoice& option : field.choices) {
                if (option.data == shown) {
                    label = label.arg(option.label);
                }
            }
            chooseShader(id, shown.toString(), label);
            return;
        }
        QJsonValue value = typedValueFor(field, shown);
        if (field.typedKind == "node_ref") {
            value = QJsonObject{{"t", "node_ref"},
                                {"v", shown.toString().isEmpty() ? QJsonValue() : shown}};
        }
        QString label = field.undoLabel;
        if (label.contains(QLatin1String("%1"))) {
            for (const FormChoice& option : field.choices) {
                if (option.data == shown) {
                    label = label.arg(option.label);
                }
            }
        }
        commitFilterProperty(id, field.key, value, label);
    };
    const QList<FormField> fields = filterForm(filterRecord, context);
    for (const FormField& field : fields) {
        QPointer<FieldRow> row = new FieldRow(field, hooks, frame);
        if (!field.tooltip.isEmpty()) {
            row->widget()->setToolTip(field.tooltip);
        }
        if (field.kind == FormField::Kind::Toggle) {
            form->addRow(row->widget());
        } else {
            form->addRow(field.label, row->widget());
        }
        const QString key = field.key;
        collecting_ << [this, id, row, key, context] {
            if (!row) {
                return;
            }
            FilterFormContext now = context;
            const QJsonObject current = filter(id);
            if (current.value("type_id").toString() == "tandra.filter.shader") {
                now.shader = shaders_.info(current);
            }
            for (const FormField& field : filterForm(current, now)) {
                if (field.key == key) {
                    row->refresh(field);
                }
            }
        };
        if (type == "tandra.filter.shader" &&
            key == (fields.size() > 1 && fields.at(1).key == "file" ? QStringLiteral("file")
                                                                    : QStringLiteral("shader"))) {
            const QString error = context.shader.value("error").toString();
            const QString text = error.isEmpty() ? context.shader.value("about").toString()
                                                 : tr("Can't run: %1").arg(error);
            if (!text.isEmpty()) {
                auto* status = new QLabel(text, frame);
                status->setObjectName(error.isEmpty() ? QStringLiteral("Caption")
                                                      : QStringLiteral("ErrorText"));
                status->setWordWrap(true);
                status->setTextInteractionFlags(Qt::TextSelectableByMouse);
                form->addRow(status);
            }
        }
    }
    if (type == "tandra.filter.chroma_key" &&
        propString(filterRecord, "key", QStringLiteral("green")) == "auto") {
        addChromaFoundRow(form, frame);
    }
}

void FiltersSection::addChromaFoundRow(QFormLayout* form, QWidget* frame) {
    auto* row = new QWidget(frame);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* swatch = new QLabel(row);
    swatch->setObjectName(QStringLiteral("Swatch"));
    auto* text = new QLabel(row);
    text->setObjectName(QStringLiteral("Muted"));
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(swatch, 0);
    layout->addWidget(text, 1);
    form->addRow(tr("Found"), row);
    QPointer<QLabel> swatchLabel = swatch;
    QPointer<QLabel> textLabel = text;
    collecting_ << [this, swatchLabel, textLabel] {
        if (!swatchLabel || !textLabel) {
            return;
        }
        QColor colour;
        double tolerance = 0;
        if (probeKeyColor(&colour, &tolerance) && colour.isValid()) {
            swatchLabel->setStyleSheet(
                QStringLiteral("QLabel#Swatch { background: %1; }").arg(colour.name()));
            swatchLabel->show();
            textLabel->setText(colour.name().toUpper());
            textLabel->setToolTip(
                tr("Studio found this background color around the edges of the picture."));
        } else {
            swatchLabel->hide();
            textLabel->setText(tr("None yet"));
            textLabel->setToolTip(
                tr("Auto looks for a solid colored background around the edges "
                   "of the picture. If there isn't one, pick the color "
                   "instead."));
        }
    };
}

void FiltersSection::addGradeRows(QFormLayout* form, const QJsonObject& filterRecord,
                                  QWidget* frame) {
    const QString id = filterRecord.value("id").toString();
    auto* channel = new QComboBox(frame);
    channel->setObjectName(QStringLiteral("GradeChannel"));
    channel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    channel->setToolTip(tr("Lift, gamma, gain and offset for all colors at once, or for one"));
    channel->addItem(tr("All colors"), QString());
    channel->addItem(tr("Red"), QStringLiteral("_r"));
    channel->addItem(tr("Green"), QStringLiteral("_g"));
    channel->addItem(tr("Blue"), QStringLiteral("_b"));
    channel->setCurrentIndex(std::max(0, channel->findData(choice(id))));
    form->addRow(tr("Grade"), channel);
    connect(channel, &QComboBox::activated, this,
            [this, id, channel](int index) { setChoice(id, channel->itemData(index).toString()); });
    // The grade's three parts and their labels (names of stored values, not of icons).
    const QList<std::pair<QString, QString>> parts{
        {QStringLiteral("shadow"), tr("Shadows tint")},
        {QStringLiteral("midtone"), tr("Midtones tint")},
        {QStringLiteral("highlight"), tr("Highlights tint")}};
    for (const auto& [part, label] : parts) {
        auto* button = new QPushButton(frame);
        button->setObjectName(QStringLiteral("tint:") + part);
        button->setStyleSheet(buttonStyle(tintOf(filterRecord, part)));
        button->setToolTip(
            tr("How much of each color this part of the picture keeps (white leaves it)"));
        form->addRow(label, button);
        const QString partName = part;
        const QString partLabel = label;
        connect(button, &QPushButton::clicked, this,
                [this, id, partName, partLabel] { pickTint(id, partName, partLabel); });
    }
}

void FiltersSection::followMenu(QMenu* menu, const QString& filterId) {
    follow::fillMenu(
        menu, *client_, ownerId_, [this, filterId] { return follow::ids(filter(filterId)); },
        [this, filterId](const QStringList& ids) {
            setFilterProperty(filterId, QStringLiteral("follow"),
                              typedText(ids.join(QLatin1Char(','))), tr("Ambient follows"));
        });
}

void FiltersSection::addAmbientRows(QFormLayout* form, const QJsonObject& filterRecord,
                                    QWidget* frame) {
    const QString id = filterRecord.value("id").toString();
    auto* follows = new QToolButton(frame);
    follows->setObjectName(QStringLiteral("AmbientFollows"));
    follows->setPopupMode(QToolButton::InstantPopup);
    follows->setToolButtonStyle(Qt::ToolButtonTextOnly);
    follows->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    follows->setProperty("menuButton", true);
    follows->setToolTip(
        tr("The sources or scenes whose color it takes on. A scene is followed by whatever's "
           "showing in it, so switching the capture inside it switches the color too. Pick "
           "several (both capture cards, say) and their colors are averaged, or spread by "
           "position."));
    auto* menu = new QMenu(follows);
    follows->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, id] { followMenu(menu, id); });
    form->addRow(tr("Follows"), follows);
    QPointer<QToolButton> button = follows;
    collecting_ << [this, button, id] {
        if (button) {
            button->setText(follow::summary(client_->readers().collection(),
                                            follow::ids(filter(id)),
                                            tr("Choose sources or scenes…")));
        }
    };

    auto* now = new QWidget(frame);
    auto* layout = new QHBoxLayout(now);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* swatch = new QLabel(now);
    swatch->setObjectName(QStringLiteral("Swatch"));
    auto* status = new QLabel(now);
    status->setObjectName(QStringLiteral("Muted"));
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(swatch);
    layout->addWidget(status, 1);
    form->addRow(tr("Now"), now);
    QPointer<QLabel> swatchLabel = swatch;
    QPointer<QLabel> statusLabel = status;
    QPointer<QWidget> card = frame;
    const auto update = [this, id, swatchLabel, statusLabel] {
        if (!swatchLabel || !statusLabel) {
            return;
        }
        QColor colour;
        double progress = 0;
        const int answer = ambient_ ? ambient_(id, &colour, &progress) : -1;
        const AmbientStatus shown = ambientStatus(answer, colour, progress);
        swatchLabel->setVisible(shown.swatchShown);
        if (shown.swatchShown) {
            swatchLabel->setStyleSheet(
                QStringLiteral("QLabel#Swatch { background: %1; }").arg(colour.name()));
        }
        statusLabel->setText(shown.text);
    };
    update();
    auto* timer = new QTimer(status);
    timer->setInterval(250);
    connect(timer, &QTimer::timeout, status, [update, card] {
        if (card && card->isVisible()) {
            update();
        }
    });
    timer->start();
}

void FiltersSection::pickTint(const QString& filterId, const QString& part, const QString& label) {
    // Parented to the section: a card built again meanwhile still gets its choice.
    auto* dialog = new QColorDialog(tintOf(filter(filterId), part), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(label);
    dialog->setObjectName(QStringLiteral("TintDialog"));
    connect(dialog, &QColorDialog::colorSelected, this,
            [this, filterId, part, label](const QColor& colour) {
                if (!colour.isValid()) {
                    return;
                }
                QJsonArray commands;
                const std::pair<const char*, double> channels[] = {
                    {"r", colour.redF()}, {"g", colour.greenF()}, {"b", colour.blueF()}};
                for (const auto& [c, component] : channels) {
                    commands.append(setFilterPropertyCommand(
                        filterId, QStringLiteral("tint_%1_%2").arg(part, QLatin1String(c)),
                        typedFloat(component)));
                }
                client_->transact(label, commands, {});
            });
    dialog->open();
}

void FiltersSection::changeDevelopLook(const QString& filterId, const QString& look) {
    const QJsonObject current = filter(filterId);
    if (look == propString(current, "look", QStringLiteral("instant"))) {
        return;
    }
    QJsonArray commands{setFilterPropertyCommand(filterId, "look", typedEnum(look))};
    const bool light = look == "light_up";
    const double duration = propNumber(current.value("props").toObject(), "duration", 3);
    if (fuzzyEqual(duration, light ? 3 : 2)) {
        commands.append(setFilterPropertyCommand(filterId, "duration", typedFloat(light ? 2 : 3)));
    }
    client_->transact(tr("Look"), commands, {});
}

void FiltersSection::addKnobRows(QFormLayout* form, const QJsonObject& filterRecord,
                                 QWidget* frame) {
    const QString id = filterRecord.value("id").toString();
    const QString type = filterRecord.value("type_id").toString();
    const QJsonObject shader =
        type == "tandra.filter.shader" ? shaders_.info(filterRecord) : QJsonObject();
    const bool autoKey = type == "tandra.filter.chroma_key" &&
                         propString(filterRecord, "key", QStringLiteral("green")) == "auto";
    for (const Knob& knob : filterKnobs(filterRecord, choice(id), shader)) {
        if (!knob.format) {
            continue;
        }
        QPointer<KnobRow> row =
            new KnobRow(this, id, knob, autoKey && knob.key == "similarity", frame);
        form->addRow(knob.label, row->widget());
        collecting_ << [row] {
            if (row) {
                row->refresh();
            }
        };
    }
}

}  // namespace tandra

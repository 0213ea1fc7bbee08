#include "looks/fill_editor.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "looks/fill_colors.h"
#include "looks/gradient_library_dialog.h"
#include "looks/gradient_store.h"
#include "looks/save_under_name.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/geometry/source_kinds.h"
#include "theme/theme_manager.h"
#include "widgets/color_swatch.h"
#include "widgets/modal_hold.h"

namespace tandra {

namespace {

constexpr int kMostColors = 8;

QToolButton* toolButton(const char* icon, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(ThemeManager::instance().icon(QString::fromLatin1(icon)));
    button->setToolTip(tip);
    return button;
}

}  // namespace

FillEditor::FillEditor(CoreClient* core, const QString& sourceId, QWidget* parent)
    : QWidget(parent), core_(core), sourceId_(sourceId) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);
    kind_ = new QComboBox(this);
    kind_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    kind_->addItem(tr("Solid color"), QStringLiteral("solid"));
    kind_->addItem(tr("Linear gradient"), QStringLiteral("linear"));
    kind_->addItem(tr("Radial gradient"), QStringLiteral("radial"));
    kind_->addItem(tr("Conic gradient"), QStringLiteral("conic"));
    root->addWidget(kind_);

    gradient_ = new QWidget(this);
    auto* box = new QVBoxLayout(gradient_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    row_ = new QHBoxLayout;
    row_->setSpacing(4);
    add_ = toolButton("plus", tr("Add a color (up to 8)"), gradient_);
    save_ = toolButton("bookmark-plus", tr("Save these colors as a gradient preset"), gradient_);
    library_ = toolButton("swatch-book", tr("Gradient library"), gradient_);
    row_->addWidget(add_);
    row_->addStretch(1);
    row_->addWidget(save_);
    row_->addWidget(library_);
    box->addLayout(row_);
    angleRow_ = new QWidget(gradient_);
    auto* angleLayout = new QHBoxLayout(angleRow_);
    angleLayout->setContentsMargins(0, 0, 0, 0);
    auto* angleLabel = new QLabel(tr("Angle"), angleRow_);
    angleLabel->setObjectName("Muted");
    angle_ = new QSpinBox(angleRow_);
    angle_->setRange(0, 359);
    angle_->setWrapping(true);
    angle_->setSuffix(tr("°"));
    angle_->setKeyboardTracking(false);
    angle_->setToolTip(tr("0° runs left to right, 90° top to bottom; drag to turn it"));
    angleLayout->addWidget(angleLabel);
    angleLayout->addWidget(angle_, 1);
    box->addWidget(angleRow_);
    root->addWidget(gradient_);

    connect(kind_, &QComboBox::activated, this, &FillEditor::setKind);
    connect(add_, &QToolButton::clicked, this, &FillEditor::addColor);
    connect(angle_, &QSpinBox::valueChanged, this, &FillEditor::setAngle);
    connect(library_, &QToolButton::clicked, this, &FillEditor::openLibrary);
    connect(save_, &QToolButton::clicked, this, &FillEditor::savePreset);
    refresh();
}

FillEditor::~FillEditor() = default;

QJsonObject FillEditor::fill() const {
    return sourceValues(core_->readers().source(sourceId_), "fill").value("v").toObject();
}

QList<QColor> FillEditor::colors() const {
    QList<QColor> out;
    for (const QJsonValue& text : fill().value("colors").toArray()) {
        out.append(fillColorFromText(text.toString()));
    }
    return out;
}

QString FillEditor::storedKind() const {
    const QString kind = fill().value("kind").toString();
    return kind.isEmpty() ? QStringLiteral("linear") : kind;
}

QList<ColorSwatch*> FillEditor::swatches() const {
    QList<ColorSwatch*> out;
    for (int i = 0; i < row_->count(); ++i) {
        if (auto* swatch = qobject_cast<ColorSwatch*>(row_->itemAt(i)->widget())) {
            out.append(swatch);
        }
    }
    return out;
}

void FillEditor::writeFill(const QString& kind, const QList<QColor>& colors, int angle,
                           const QString& label, const QString& coalesce) {
    QJsonArray texts;
    for (const QColor& colour : colors) {
        texts.append(fillColorText(colour));
    }
    QJsonObject object = fill();
    if (object.value("colors").toArray().size() != texts.size()) {
        object.remove("midpoints");
    }
    object.insert("kind", kind);
    object.insert("angle", angle);
    object.insert("colors", texts);
    core_->transact(label,
                    QJsonArray{QJsonObject{{"cmd", "set_property"},
                                           {"node", sourceId_},
                                           {"key", "fill"},
                                           {"value", QJsonObject{{"t", "opaque"}, {"v", object}}}}},
                    coalesce);
}

void FillEditor::setKind() {
    const QString kind = kind_->currentData().toString();
    if (kind == QLatin1String("solid")) {
        core_->transact(tr("Solid fill"), QJsonArray{QJsonObject{{"cmd", "set_property"},
                                                                 {"node", sourceId_},
                                                                 {"key", "fill"},
                                                                 {"value", QJsonValue::Null}}});
        return;
    }
    QList<QColor> list = colors();
    if (list.size() < 2) {
        const QColor base = valueColor(core_->readers().source(sourceId_), "color", Qt::white);
        list = {base, base.lightness() <= 200 ? base.lighter(170) : QColor(0xE9, 0xB9, 0x6E)};
    }
    writeFill(kind, list, angle_->value(), kind_->currentText(), {});
}

void FillEditor::changeColor(int k) {
    QList<QColor> list = colors();
    if (k < 0 || k >= list.size()) {
        return;
    }
    QColor chosen;
    {
        const ModalHold hold(this);
        chosen = QColorDialog::getColor(list.at(k), this, tr("Fill color"),
                                        QColorDialog::ShowAlphaChannel);
    }
    if (!chosen.isValid()) {
        return;
    }
    list[k] = chosen;
    writeFill(storedKind(), list, angle_->value(), tr("Fill color"), {});
}

void FillEditor::removeColor(int k) {
    QList<QColor> list = colors();
    if (list.size() <= 2 || k < 0 || k >= list.size()) {
        return;
    }
    list.removeAt(k);
    writeFill(storedKind(), list, angle_->value(), tr("Remove fill color"), {});
}

void FillEditor::addColor() {
    QList<QColor> list = colors();
    if (list.size() >= kMostColors) {
        return;
    }
    QColor chosen;
    {
        const ModalHold hold(this);
        chosen = QColorDialog::getColor(list.isEmpty() ? QColor(Qt::white) : list.last(), this,
                                        tr("Add a color"));
    }
    if (!chosen.isValid()) {
        return;
    }
    list.append(chosen);
    writeFill(storedKind(), list, angle_->value(), tr("Add fill color"), {});
}

void FillEditor::setAngle(int angle) {
    writeFill(storedKind(), colors(), angle, tr("Fill angle"),
              QStringLiteral("fill-angle:") + sourceId_);
}

void FillEditor::openLibrary() {
    GradientEntry chosen;
    {
        const ModalHold hold(this);
        GradientLibraryDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        chosen = dialog.chosen();
    }
    if (chosen.colors.size() < 2) {
        return;
    }
    writeFill(storedKind(), chosen.colors.mid(0, kMostColors), angle_->value(),
              tr("Gradient %1").arg(chosen.name), {});
}

void FillEditor::savePreset() {
    const QList<QColor> list = colors();
    if (list.size() < 2) {
        return;
    }
    const ModalHold hold(this);
    saveGradientAs(this, list);
}

void FillEditor::refresh() {
    const QJsonObject object = fill();
    const QString kind = object.isEmpty() ? QStringLiteral("solid") : storedKind();
    {
        const QSignalBlocker a(kind_), b(angle_);
        const int at =
            kind_->findData(kind, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        kind_->setCurrentIndex(at < 0 ? 0 : at);
        if (!angle_->hasFocus()) {
            const QJsonValue angle = object.value("angle");
            const double a = angle.toDouble(0);
            angle_->setValue(angle.isDouble() && a == static_cast<int>(a) ? static_cast<int>(a)
                                                                          : 0);
        }
    }
    gradient_->setVisible(kind != QLatin1String("solid"));
    angleRow_->setVisible(kind == QLatin1String("linear") || kind == QLatin1String("conic"));
    const QList<QColor> list = colors();
    const bool removable = list.size() > 2;
    // A swatch is made again only when what it shows changed (its own dialog may be open).
    QList<ColorSwatch*> shown = swatches();
    bool same = shown.size() == list.size();
    for (int k = 0; same && k < list.size(); ++k) {
        same = shown.at(k)->color() == list.at(k) && shown.at(k)->removable() == removable;
    }
    if (!same) {
        for (int i = shown.size() - 1; i >= 0; --i) {
            row_->removeWidget(shown.at(i));
            shown.at(i)->hide();
            shown.at(i)->deleteLater();
        }
        for (int k = 0; k < list.size(); ++k) {
            auto* swatch = new ColorSwatch(list.at(k), removable, gradient_);
            row_->insertWidget(k, swatch);
            connect(swatch, &ColorSwatch::changeRequested, this, [this, k] { changeColor(k); });
            connect(swatch, &ColorSwatch::removeRequested, this, [this, k] { removeColor(k); });
        }
    }
    add_->setEnabled(list.size() < kMostColors);
}

}  // namespace tandra

#include "preview/transitions/transition_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace tandra {
namespace {

// Both dialogs belong to the transitions bar, whose translations they share.
QString barText(const char* text) {
    return QCoreApplication::translate("tandra::TransitionBar", text);
}

void plainSpin(QSpinBox* spin, int minimumWidth) {
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spin->setMinimumWidth(minimumWidth);
}

// The item whose data equals `data` becomes current; the first one when none does.
void selectData(QComboBox* box, const QVariant& data) {
    box->setCurrentIndex(std::max(box->findData(data), 0));
}

QDialogButtonBox* okCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

const QJsonObject kDefaultFallback{{"effect", "fade"}, {"duration_ms", 300}};

}  // namespace

QWidget* unitRow(QSpinBox* spin, const QString& unit) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    plainSpin(spin, 72);
    layout->addWidget(spin);
    auto* label = new QLabel(unit);
    label->setObjectName(QStringLiteral("Muted"));
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

QWidget* browseRow(QWidget* dialog, QLineEdit* edit, const QString& caption) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(edit, 1);
    auto* browse = new QPushButton(barText("Browse…"));
    layout->addWidget(browse);
    QObject::connect(browse, &QPushButton::clicked, dialog, [dialog, edit, caption] {
        const QString current = edit->text();
        const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        const QString file = QFileDialog::getOpenFileName(
            dialog, caption, folder,
            barText("Videos (*.mov *.webm *.mp4 *.mkv *.avi);;All files (*)"));
        if (!file.isEmpty()) {
            edit->setText(file);
        }
    });
    return row;
}

QLabel* noteLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("Muted"));
    label->setWordWrap(true);
    return label;
}

StingerDialog::StingerDialog(const QJsonObject& transition, QWidget* parent) : QDialog(parent) {
    const StingerSettings settings = readStingerSettings(transition);
    setWindowTitle(barText("Stinger"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    form_ = new QFormLayout;
    layout->addLayout(form_);
    buttons_ = okCancel(this);
    layout->addWidget(buttons_);

    nameEdit_ = new QLineEdit(settings.name);
    nameEdit_->setMaxLength(120);
    form_->addRow(barText("Name"), nameEdit_);
    pathEdit_ = new QLineEdit(settings.path);
    form_->addRow(barText("Video"), browseRow(this, pathEdit_, barText("Stinger video")));

    auto* pointRow = new QWidget;
    auto* pointLayout = new QHBoxLayout(pointRow);
    pointLayout->setContentsMargins(0, 0, 0, 0);
    pointLayout->setSpacing(6);
    pointBox_ = new QSpinBox;
    pointBox_->setRange(0, 600000);
    plainSpin(pointBox_, 80);
    pointBox_->setValue(settings.at);
    unitBox_ = new QComboBox;
    unitBox_->addItem(barText("ms"), false);
    unitBox_->addItem(barText("frames"), true);
    unitBox_->setCurrentIndex(settings.unitFrames ? 1 : 0);
    pointLayout->addWidget(pointBox_);
    pointLayout->addWidget(unitBox_);
    pointLayout->addStretch(1);
    form_->addRow(barText("Transition point"), pointRow);
    pointNote_ = noteLabel(QString());
    form_->addRow(pointNote_);
    keepBox_ = new QCheckBox(barText("Keep the scene on air until the transition point"));
    keepBox_->setChecked(settings.hideSwitch);
    form_->addRow(keepBox_);

    matteBox_ = new QCheckBox(barText("Use a track matte"));
    matteBox_->setChecked(settings.hasMatte);
    form_->addRow(barText("Track matte"), matteBox_);
    layoutBox_ = new QComboBox;
    layoutBox_->addItem(barText("Same file, side by side (matte on the right)"), "side_by_side");
    layoutBox_->addItem(barText("Same file, stacked (matte on the bottom)"), "stacked");
    layoutBox_->addItem(barText("Separate file"), "file");
    layoutBox_->addItem(barText("Mask only (the whole video is the matte)"), "mask");
    selectData(layoutBox_, settings.matteKind);
    form_->addRow(barText("Layout"), layoutBox_);
    matteEdit_ = new QLineEdit(settings.mattePath);
    matteRow_ = browseRow(this, matteEdit_, barText("Track matte video"));
    form_->addRow(barText("Matte file"), matteRow_);
    invertBox_ = new QCheckBox(barText("Invert matte"));
    invertBox_->setChecked(settings.matteInvert);
    form_->addRow(invertBox_);
    form_->addRow(
        noteLabel(barText("Where the matte is white the next scene shows, where it's "
                          "black the one on air stays, and grays blend the two.")));

    soundBox_ = new QComboBox;
    soundBox_->addItem(barText("Fade out, then fade in"), false);
    soundBox_->addItem(barText("Crossfade"), true);
    soundBox_->setCurrentIndex(settings.crossfade ? 1 : 0);
    form_->addRow(barText("Scene sound"), soundBox_);
    monitorBox_ = new QCheckBox(barText("Hear the stinger in my headphones too"));
    monitorBox_->setChecked(settings.monitor);
    form_->addRow(monitorBox_);

    // A stinger picked from a file starts out named after it.
    if (nameEdit_->text().trimmed().isEmpty() && !settings.path.isEmpty()) {
        nameEdit_->setText(QFileInfo(settings.path).completeBaseName());
    }
    connect(matteBox_, &QCheckBox::toggled, this, &StingerDialog::sync);
    connect(layoutBox_, &QComboBox::currentIndexChanged, this, &StingerDialog::sync);
    for (QLineEdit* edit : {pathEdit_, matteEdit_, nameEdit_}) {
        connect(edit, &QLineEdit::textChanged, this, &StingerDialog::sync);
    }
    sync();
}

StingerSettings StingerDialog::collect() const {
    StingerSettings settings;
    settings.name = nameEdit_->text();
    settings.path = pathEdit_->text().trimmed();
    settings.mattePath = matteEdit_->text().trimmed();
    settings.at = pointBox_->value();
    settings.unitFrames = unitBox_->currentData().toBool();
    settings.matteKind = layoutBox_->currentData().toString();
    settings.crossfade = soundBox_->currentData().toBool();
    settings.hideSwitch = keepBox_->isChecked();
    settings.hasMatte = matteBox_->isChecked();
    settings.matteInvert = invertBox_->isChecked();
    settings.monitor = monitorBox_->isChecked();
    return settings;
}

QPushButton* StingerDialog::okButton() const {
    return buttons_->button(QDialogButtonBox::Ok);
}

bool StingerDialog::keepRowShown() const {
    return form_->isRowVisible(keepBox_);
}

bool StingerDialog::matteFileRowShown() const {
    return form_->isRowVisible(matteRow_);
}

void StingerDialog::sync() {
    const StingerSettings settings = collect();
    layoutBox_->setEnabled(settings.hasMatte);
    invertBox_->setEnabled(settings.hasMatte);
    form_->setRowVisible(matteRow_,
                         settings.hasMatte && settings.matteKind == QLatin1String("file"));
    form_->setRowVisible(keepBox_, !settings.hasMatte);
    pointNote_->setText(
        settings.hasMatte
            ? barText("With a track matte, the matte decides what shows: this only times when "
                      "the scenes' sound changes over.")
            : barText("When the scenes switch underneath the video, usually when it covers the "
                      "whole screen."));
    okButton()->setEnabled(stingerProblem(settings).isEmpty());
}

bool stingerDialog(QWidget* parent, QJsonObject& transition) {
    StingerDialog dialog(transition, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const StingerSettings settings = dialog.collect();
    if (!stingerProblem(settings).isEmpty()) {
        return false;
    }
    writeStingerSettings(settings, transition);
    return true;
}

LayerByLayerDialog::LayerByLayerDialog(const QJsonObject& transition, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(barText("Layer by layer"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(noteLabel(
        barText("What's leaving plays its own hide, the scenes switch once it's gone, then "
                "what's coming in plays its own show. Layers in both scenes stay put.")));
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QDialogButtonBox* buttons = okCancel(this);
    layout->addWidget(buttons);

    staggerBox_ = new QSpinBox;
    staggerBox_->setRange(0, 5000);
    staggerBox_->setSingleStep(25);
    staggerBox_->setValue(transition.value("stagger_ms").toInt(0));
    form->addRow(barText("Stagger"), unitRow(staggerBox_, barText("ms")));
    form->addRow(noteLabel(
        barText("Time between one layer starting and the next. 0 plays them all together.")));
    orderBox_ = new QComboBox;
    orderBox_->addItem(barText("Top layer first"), "top_first");
    orderBox_->addItem(barText("Bottom layer first"), "bottom_first");
    selectData(orderBox_, transition.value("order").toString("top_first"));
    form->addRow(barText("Order"), orderBox_);
    overlapBox_ = new QSpinBox;
    overlapBox_->setRange(-100, 100);
    // Half away from zero, as the percentage was shown when it was written.
    overlapBox_->setValue(
        static_cast<int>(std::lround(transition.value("overlap").toDouble(0.0) * 100.0)));
    form->addRow(barText("Overlap"), unitRow(overlapBox_, barText("%")));
    form->addRow(
        noteLabel(barText("0: what comes in starts once what's leaving is gone. 100: "
                          "they play together. Below 0: a pause between.")));
    fallbackBox_ = new QSpinBox;
    fallbackBox_->setRange(0, 5000);
    fallbackBox_->setSingleStep(50);
    const QJsonObject fallback = transition.value("fallback").toObject();
    fallbackBox_->setValue(fallback.isEmpty() ? 300 : fallback.value("duration_ms").toInt(0));
    form->addRow(barText("Other layers fade"), unitRow(fallbackBox_, barText("ms")));
    form->addRow(noteLabel(barText("For layers without a show or hide transition of their own.")));
    glideBox_ = new QCheckBox(barText("Layers in both scenes glide to their new place"));
    glideBox_->setChecked(transition.value("glide").toBool(true));
    form->addRow(glideBox_);
    nestedBox_ = new QCheckBox(barText("Play layers inside groups and nested scenes one by one"));
    nestedBox_->setChecked(transition.value("nested").toBool(false));
    form->addRow(nestedBox_);
    form->addRow(
        noteLabel(barText("Off, a group or nested scene comes and goes as one layer. A "
                          "group both scenes have stays put either way.")));
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

void LayerByLayerDialog::writeInto(QJsonObject& transition) const {
    const auto setOrRemove = [&](const char* key, bool isDefault, const QJsonValue& value) {
        if (isDefault) {
            transition.remove(key);
        } else {
            transition.insert(key, value);
        }
    };
    setOrRemove("stagger_ms", staggerBox_->value() == 0, staggerBox_->value());
    setOrRemove("order", orderBox_->currentIndex() == 0, orderBox_->currentData().toString());
    setOrRemove("overlap", overlapBox_->value() == 0, overlapBox_->value() / 100.0);
    QJsonObject fallback = transition.value("fallback").toObject();
    if (fallback.isEmpty()) {
        fallback = QJsonObject{{"effect", "fade"}};
    }
    fallback.insert("duration_ms", fallbackBox_->value());
    setOrRemove("fallback", fallback == kDefaultFallback, fallback);
    setOrRemove("glide", glideBox_->isChecked(), false);
    setOrRemove("nested", !nestedBox_->isChecked(), true);
}

bool layerByLayerDialog(QWidget* parent, QJsonObject& transition) {
    LayerByLayerDialog dialog(transition, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    dialog.writeInto(transition);
    return true;
}

}  // namespace tandra

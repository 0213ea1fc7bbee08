#include "automation/detect/detector_editor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "sources/source_types.h"
#include "theme/reorder_list.h"

namespace tandra {

namespace {

constexpr int kRoleRole = Qt::UserRole + 2;

QDoubleSpinBox* percentBox(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0, 100);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" %"));
    return box;
}

void selectData(QComboBox* box, const QString& data) {
    box->setCurrentIndex(std::max(0, box->findData(data)));
}

QString sourceId(const QJsonObject& source) {
    return source.value(QLatin1String("id")).toString();
}

QString typeOf(const QJsonObject& source) {
    return source.value(QLatin1String("type_id")).toString();
}

QString rowText(const QString& role, const QString& name) {
    return role.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(role, name);
}

std::optional<int>& knownWordsEngine() {
    static std::optional<int> known;
    return known;
}

}  // namespace

int wordsEngine() {
    std::optional<int>& known = knownWordsEngine();
    if (!known) {
        known = core_words_engine();
    }
    return *known;
}

void forgetWordsEngine() {
    knownWordsEngine().reset();
}

bool isScreenCaptureType(const QString& typeId) {
    return typeId == QLatin1String("tandra.display_capture") ||
           typeId == QLatin1String("tandra.window_capture") ||
           typeId == QLatin1String("tandra.game_capture");
}

DetectorEditor::DetectorEditor(CoreClient& core, CaptureRegionFn capture,
                               const QJsonObject& detector, QWidget* parent)
    : QDialog(parent), core_(core), capture_(std::move(capture)), given_(detector) {
    id_ = detector.value(QLatin1String("id")).toString();
    if (id_.isEmpty()) {
        id_ = CoreClient::newId();
    }
    setWindowTitle(detector.isEmpty() ? tr("New detector") : tr("Edit detector"));
    setMinimumWidth(560);
    const QJsonObject reference = detector.value(QLatin1String("reference")).toObject();
    const bool isWords =
        reference.value(QLatin1String("kind")).toString() == QLatin1String("words");

    auto* outer = new QVBoxLayout(this);
    form_ = new QFormLayout;
    outer->addLayout(form_);

    name_ = new QLineEdit(detector.value(QLatin1String("name")).toString(), this);
    name_->setPlaceholderText(tr("For example: Race finished"));
    form_->addRow(tr("Name"), name_);

    auto* watchColumn = new QWidget(this);
    auto* watchLayout = new QVBoxLayout(watchColumn);
    watchLayout->setContentsMargins(0, 0, 0, 0);
    watchLayout->setSpacing(4);
    search_ = new QLineEdit(watchColumn);
    search_->setPlaceholderText(tr("Search sources"));
    search_->setClearButtonEnabled(true);
    watchLayout->addWidget(search_);
    watch_ = new ReorderList(Qt::UserRole, watchColumn);
    watch_->setMovesRows(true);
    watch_->setObjectName(QStringLiteral("DetectWatch"));
    watch_->setFrameShape(QFrame::StyledPanel);
    watch_->setUniformItemSizes(false);
    watch_->setMinimumHeight(260);
    watch_->setToolTip(
        tr("Drag (or Alt+\u2191/\u2193) to change the order: the first ticked source wins a tie"));
    watchLayout->addWidget(watch_);
    form_->addRow(tr("Watch"), watchColumn);
    fillWatchList();
    if (const QByteArray preset = qgetenv("TANDRA_DEBUG_WATCH_SEARCH"); !preset.isEmpty()) {
        search_->setText(QString::fromUtf8(preset));
    }

    auto* caption = new QLabel(
        tr("Tick each source to watch. Double-click to give it a role like \"Player 1\"."), this);
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setWordWrap(true);
    form_->addRow(caption);

    auto* where = new QHBoxLayout;
    const QJsonArray own = reference.value(QLatin1String("region")).toArray();
    const QJsonArray region =
        own.size() == 4 ? own : detector.value(QLatin1String("region")).toArray();
    const std::array<double, 4> fallback = {40, 40, 20, 20};
    for (size_t i = 0; i < region_.size(); ++i) {
        region_[i] = percentBox(this);
        region_[i]->setValue(region.isEmpty()
                                 ? fallback[i]
                                 : region.at(static_cast<qsizetype>(i)).toDouble(0) * 100);
        where->addWidget(region_[i]);
    }
    form_->addRow(tr("Where (left, top, width, height)"), where);

    kind_ = new QComboBox(this);
    kind_->addItem(tr("A picture"), QStringLiteral("image"));
    kind_->addItem(tr("Words on screen"), QStringLiteral("words"));
    kind_->setCurrentIndex(isWords ? 1 : 0);
    form_->addRow(tr("Look for"), kind_);

    pictureRow_ = new QWidget(this);
    auto* pictureLine = new QHBoxLayout(pictureRow_);
    pictureLine->setContentsMargins(0, 0, 0, 0);
    picture_ = new QLabel(pictureRow_);
    picture_->setObjectName(QStringLiteral("Muted"));
    picture_->setMinimumHeight(48);
    pictureLine->addWidget(picture_, 1);
    auto* choose = new QPushButton(tr("Choose picture\u2026"), pictureRow_);
    pictureLine->addWidget(choose);
    auto* captureButton = new QPushButton(tr("Capture it now"), pictureRow_);
    captureButton->setToolTip(
        tr("Take the picture from the first ticked source's current frame, at the place above"));
    pictureLine->addWidget(captureButton);
    form_->addRow(tr("Picture"), pictureRow_);
    picturePath_ = reference.value(QLatin1String("file")).toString();
    sourceHeight_ = reference.value(QLatin1String("source_height")).toInt(1080);

    words_ = new QLineEdit(isWords ? reference.value(QLatin1String("text")).toString() : QString(),
                           this);
    words_->setPlaceholderText(tr("For example: Place, SELECT CAR, Victory"));
    form_->addRow(tr("Words"), words_);

    mode_ = new QComboBox(this);
    mode_->addItem(tr("They appear anywhere in what's read"), QStringLiteral("contains"));
    mode_->addItem(tr("What's read is exactly those words"), QStringLiteral("exact"));
    mode_->addItem(tr("What's read fits a pattern (regular expression)"), QStringLiteral("regex"));
    mode_->setToolTip(tr(
        "Case and punctuation never matter. A letter misread here and there still scores close."));
    selectData(mode_, reference.value(QLatin1String("mode")).toString(QStringLiteral("contains")));
    form_->addRow(tr("Counts when"), mode_);

    colorRow_ = new QWidget(this);
    auto* colorLine = new QHBoxLayout(colorRow_);
    colorLine->setContentsMargins(0, 0, 0, 0);
    onlyColor_ = new QCheckBox(tr("Only text in this color"), colorRow_);
    onlyColor_->setToolTip(
        tr("Ignore everything that isn't close to the text's color: what a "
           "busy game background needs"));
    const QJsonArray color = reference.value(QLatin1String("text_color")).toArray();
    onlyColor_->setChecked(color.size() == 3);
    if (color.size() == 3) {
        textColor_ = QColor(color.at(0).toInt(), color.at(1).toInt(), color.at(2).toInt(), 255);
    }
    colorLine->addWidget(onlyColor_);
    swatch_ = new QPushButton(colorRow_);
    swatch_->setObjectName(QStringLiteral("Swatch"));
    swatch_->setFixedWidth(44);
    colorLine->addWidget(swatch_);
    tolerance_ = new QDoubleSpinBox(colorRow_);
    tolerance_->setRange(0, 100);
    tolerance_->setDecimals(0);
    tolerance_->setPrefix(tr("within "));
    tolerance_->setSuffix(QStringLiteral(" %"));
    tolerance_->setValue(reference.value(QLatin1String("color_tolerance")).toDouble(0.3) * 100);
    tolerance_->setEnabled(onlyColor_->isChecked());
    colorLine->addWidget(tolerance_);
    colorLine->addStretch(1);
    form_->addRow(colorRow_);
    updateKindRows();

    // Only while no word reader loads here (0): with Tesseract and its English model (2) words
    // are read, and the system's own reader (1) is another system's.
    if (wordsEngine() == 0) {
        wordsNote_ = new QLabel(tr("Reading words on Linux needs Tesseract: install the "
                                   "tesseract-ocr and tesseract-ocr-eng packages, then restart "
                                   "Studio. Detectors you set up still save."),
                                this);
        wordsNote_->setObjectName(QStringLiteral("Caption"));
        wordsNote_->setWordWrap(true);
        form_->addRow(wordsNote_);
        form_->setRowVisible(wordsNote_, isWords);
    }

    const QJsonArray also = detector.value(QLatin1String("also")).toArray();
    if (!also.isEmpty()) {
        const int count = static_cast<int>(also.size()) + 1;
        seenWhen_ = new QComboBox(this);
        seenWhen_->addItem(tr("Any one of its %1 pictures or words").arg(count), 0);
        seenWhen_->addItem(tr("All %1 at once, each in its own spot").arg(count), 1);
        seenWhen_->setToolTip(
            tr("Any: one of them is enough. All: every one must be on screen, "
               "each in its own spot."));
        seenWhen_->setCurrentIndex(detector.value(QLatin1String("all_pictures")).toBool() ? 1 : 0);
        form_->addRow(tr("Seen when"), seenWhen_);
    }

    steadiness_ = new QComboBox(this);
    steadiness_->addItem(tr("Snappy"), QStringLiteral("snappy"));
    steadiness_->addItem(tr("Balanced"), QStringLiteral("balanced"));
    steadiness_->addItem(tr("Steady"), QStringLiteral("steady"));
    steadiness_->setToolTip(
        tr("Snappy reacts within a few frames; Steady waits longer and never flickers"));
    selectData(steadiness_,
               detector.value(QLatin1String("steadiness")).toString(QStringLiteral("balanced")));
    form_->addRow(tr("Steadiness"), steadiness_);

    auto* match = new QHBoxLayout;
    match->addWidget(new QLabel(tr("Seen at"), this));
    enter_ = percentBox(this);
    enter_->setValue(detector.value(QLatin1String("enter")).toDouble(0.8) * 100);
    match->addWidget(enter_);
    match->addWidget(new QLabel(tr("gone below"), this));
    exit_ = percentBox(this);
    exit_->setValue(detector.value(QLatin1String("exit")).toDouble(0.7) * 100);
    match->addWidget(exit_);
    match->addStretch(1);
    form_->addRow(tr("Match"), match);

    onlyShowing_ = new QCheckBox(tr("Only watch while it's showing"), this);
    onlyShowing_->setChecked(detector.value(QLatin1String("only_while_showing")).toBool(false));
    onlyShowing_->setToolTip(
        tr("While the source isn't on air it isn't looked at at all (no matching, no reading) and "
           "says it's paused. Leave this off if a rule switches to the scene the source is on."));
    form_->addRow(tr("Watch"), onlyShowing_);
    auto* mirrorRow = new QWidget(this);
    auto* mirrorLine = new QHBoxLayout(mirrorRow);
    mirrorLine->setContentsMargins(22, 0, 0, 0);
    mirrors_ = new QCheckBox(tr("Count it as showing when a Mirror of it is on air"), mirrorRow);
    mirrors_->setChecked(detector.value(QLatin1String("showing_counts_mirrors")).toBool(true));
    mirrors_->setToolTip(
        tr("A Mirror on air (or a Mirror of that Mirror) puts the source's picture on screen"));
    mirrors_->setEnabled(onlyShowing_->isChecked());
    mirrorLine->addWidget(mirrors_);
    mirrorLine->addStretch(1);
    form_->addRow(mirrorRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    saveButton_ = buttons->button(QDialogButtonBox::Save);
    outer->addWidget(buttons);
    // Save takes the captured picture into its place before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &DetectorEditor::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(search_, &QLineEdit::textChanged, this, &DetectorEditor::filterSources);
    connect(watch_, &QListWidget::itemDoubleClicked, this, &DetectorEditor::editRole);
    connect(watch_, &QListWidget::itemChanged, this, &DetectorEditor::refresh);
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] {
        updateKindRows();
        refresh();
        if (wordsNote_ != nullptr) {
            form_->setRowVisible(wordsNote_,
                                 kind_->currentData().toString() == QLatin1String("words"));
        }
    });
    connect(words_, &QLineEdit::textChanged, this, &DetectorEditor::refresh);
    connect(mode_, &QComboBox::currentIndexChanged, this, &DetectorEditor::refresh);
    connect(onlyColor_, &QCheckBox::toggled, tolerance_, &QWidget::setEnabled);
    connect(swatch_, &QPushButton::clicked, this, &DetectorEditor::chooseTextColor);
    connect(choose, &QPushButton::clicked, this, &DetectorEditor::choosePicture);
    connect(captureButton, &QPushButton::clicked, this, &DetectorEditor::captureNow);
    connect(name_, &QLineEdit::textChanged, this, &DetectorEditor::refresh);
    for (QDoubleSpinBox* box : {region_[0], region_[1], region_[2], region_[3], enter_, exit_}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &DetectorEditor::refresh);
    }
    connect(onlyShowing_, &QCheckBox::toggled, mirrors_, &QWidget::setEnabled);
    updateSwatch();
    refresh();
}

DetectorEditor::~DetectorEditor() {
    // A capture that was never saved goes with the dialog; one saved under its own name (the
    // picture's place could not be taken) stays, as the record names it.
    if (result() != QDialog::Accepted || picturePath_ != capturePlace()) {
        QFile::remove(capturePlace());
    }
}

QString DetectorEditor::picturePlace() const {
    return QDir(QDir(core_.folder()).filePath(QStringLiteral("detect")))
        .filePath(id_ + QStringLiteral(".png"));
}

QString DetectorEditor::capturePlace() const {
    return QDir(QDir(core_.folder()).filePath(QStringLiteral("detect")))
        .filePath(id_ + QStringLiteral(".capture.png"));
}

void DetectorEditor::fillWatchList() {
    QList<QJsonObject> sources;
    for (const QJsonValue& entry :
         core_.readers().collection().value(QLatin1String("sources")).toArray()) {
        const QJsonObject source = entry.toObject();
        if (!isOwnedSource(source)) {
            sources.append(source);
        }
    }
    const QJsonArray watched = given_.value(QLatin1String("watch")).toArray();
    auto watchIndex = [&watched](const QString& id) -> qsizetype {
        for (qsizetype i = 0; i < watched.size(); ++i) {
            if (watched.at(i).toObject().value(QLatin1String("source")).toString() == id) {
                return i;
            }
        }
        return -1;
    };
    auto captureLike = [](const QJsonObject& source) {
        const QString type = typeOf(source);
        return type == QLatin1String("tandra.camera") || isScreenCaptureType(type);
    };
    std::stable_sort(
        sources.begin(), sources.end(), [&](const QJsonObject& a, const QJsonObject& b) {
            const qsizetype wa = watchIndex(sourceId(a));
            const qsizetype wb = watchIndex(sourceId(b));
            if ((wa >= 0) != (wb >= 0)) {
                return wa >= 0;
            }
            if (wa >= 0) {
                return wa < wb;
            }
            if (captureLike(a) != captureLike(b)) {
                return captureLike(a);
            }
            return QString::localeAwareCompare(a.value(QLatin1String("name")).toString(),
                                               b.value(QLatin1String("name")).toString()) < 0;
        });
    for (const QJsonObject& source : sources) {
        if (typeOf(source).startsWith(QLatin1String("tandra.audio_"))) {
            continue;
        }
        const QString id = sourceId(source);
        const qsizetype at = watchIndex(id);
        const QString role =
            at >= 0 ? watched.at(at).toObject().value(QLatin1String("role")).toString() : QString();
        const QString name = source.value(QLatin1String("name")).toString();
        auto* item = new QListWidgetItem(at >= 0 ? rowText(role, name) : name, watch_);
        item->setData(Qt::UserRole, id);
        item->setData(kRoleRole, role);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(at >= 0 ? Qt::Checked : Qt::Unchecked);
    }
}

void DetectorEditor::updateKindRows() {
    const bool words = kind_->currentData().toString() == QLatin1String("words");
    form_->setRowVisible(words_, words);
    form_->setRowVisible(mode_, words);
    form_->setRowVisible(colorRow_, words);
    form_->setRowVisible(pictureRow_, !words);
}

void DetectorEditor::filterSources() {
    const QString text = search_->text().trimmed();
    for (int row = 0; row < watch_->count(); ++row) {
        QListWidgetItem* item = watch_->item(row);
        const bool shown = text.isEmpty() || item->checkState() == Qt::Checked ||
                           item->text().contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
    }
}

void DetectorEditor::editRole(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    const QString id = item->data(Qt::UserRole).toString();
    const QString name = core_.readers().displayName(id);
    bool confirmed = false;
    const QString answer =
        QInputDialog::getText(this, tr("Role"), tr("Role for %1 (optional)").arg(name),
                              QLineEdit::Normal, item->data(kRoleRole).toString(), &confirmed);
    if (!confirmed) {
        return;
    }
    const QString role = answer.trimmed();
    item->setData(kRoleRole, role);
    item->setText(rowText(role, name));
    item->setCheckState(Qt::Checked);
}

void DetectorEditor::chooseTextColor() {
    const QColor chosen = QColorDialog::getColor(textColor_, this, tr("Text color"));
    if (!chosen.isValid()) {
        return;
    }
    textColor_ = chosen;
    onlyColor_->setChecked(true);
    updateSwatch();
}

void DetectorEditor::updateSwatch() {
    swatch_->setStyleSheet(QStringLiteral("background:%1; border-radius:4px; min-height:20px;")
                               .arg(textColor_.name()));
}

void DetectorEditor::choosePicture() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Choose the picture to look for"), QFileInfo(picturePath_).absolutePath(),
        tr("Images (*.png *.jpg *.jpeg *.bmp *.webp)"));
    if (file.isEmpty()) {
        return;
    }
    bool confirmed = false;
    const int height = QInputDialog::getInt(
        this, tr("Source size"), tr("Height of the source this picture was cut from (pixels)"),
        sourceHeight_, 64, 8640, 1, &confirmed);
    if (!confirmed) {
        return;
    }
    picturePath_ = file;
    sourceHeight_ = height;
    refresh();
}

void DetectorEditor::captureNow() {
    QString source;
    for (int row = 0; row < watch_->count() && source.isEmpty(); ++row) {
        if (watch_->item(row)->checkState() == Qt::Checked) {
            source = watch_->item(row)->data(Qt::UserRole).toString();
        }
    }
    if (source.isEmpty()) {
        picture_->setText(tr("Tick a source to capture from."));
        return;
    }
    const QString path = capturePlace();
    const QRectF region(region_[0]->value() / 100, region_[1]->value() / 100,
                        region_[2]->value() / 100, region_[3]->value() / 100);
    int height = 0;
    if (capture_ && capture_(source, region, path, &height)) {
        picturePath_ = path;
        sourceHeight_ = height;
        refresh();
        return;
    }
    picture_->setText(tr("That source has no picture right now."));
}

void DetectorEditor::save() {
    const QString waiting = capturePlace();
    if (picturePath_ == waiting) {
        const QString place = picturePlace();
        QFile::remove(place);
        // When the picture can't take its place it stays under the capture's name.
        if (QFile::rename(waiting, place)) {
            picturePath_ = place;
        }
    }
    accept();
}

void DetectorEditor::refresh() {
    const QFileInfo file(picturePath_);
    bool shown = false;
    if (!picturePath_.isEmpty() && file.exists()) {
        QImageReader reader(picturePath_);
        const QImage image = reader.read();
        if (!image.isNull()) {
            const int height = std::max(1, std::min(image.height(), 48));
            picture_->setPixmap(
                QPixmap::fromImage(image.scaledToHeight(height, Qt::SmoothTransformation)));
            picture_->setToolTip(
                tr("%1, cut from a %2-pixel-tall source").arg(file.fileName()).arg(sourceHeight_));
            shown = true;
        }
    }
    if (!shown) {
        if (picturePath_.isEmpty()) {
            if (picture_->pixmap().isNull()) {
                picture_->setText(tr("No picture yet"));
            }
        } else if (!file.exists()) {
            picture_->setText(tr("%1 (not found)").arg(file.fileName()));
        }
    }

    bool ticked = false;
    for (int row = 0; row < watch_->count() && !ticked; ++row) {
        ticked = watch_->item(row)->checkState() == Qt::Checked;
    }
    const double left = region_[0]->value();
    const double top = region_[1]->value();
    const double width = region_[2]->value();
    const double height = region_[3]->value();
    const bool regionOk =
        left + width <= 100.000001 && top + height <= 100.000001 && width > 0 && height > 0;
    bool content = false;
    if (kind_->currentData().toString() == QLatin1String("words")) {
        content = !words_->text().trimmed().isEmpty();
        if (content && mode_->currentData().toString() == QLatin1String("regex")) {
            content = QRegularExpression(words_->text()).isValid();
        }
    } else {
        content = !picturePath_.isEmpty() && file.exists();
    }
    saveButton_->setEnabled(!name_->text().trimmed().isEmpty() && ticked && regionOk && content &&
                            exit_->value() <= enter_->value());
}

QJsonObject DetectorEditor::detector() const {
    QJsonArray watch;
    for (int row = 0; row < watch_->count(); ++row) {
        const QListWidgetItem* item = watch_->item(row);
        if (item->checkState() != Qt::Checked) {
            continue;
        }
        QJsonObject entry{{QStringLiteral("source"), item->data(Qt::UserRole).toString()}};
        if (const QString role = item->data(kRoleRole).toString(); !role.isEmpty()) {
            entry.insert(QStringLiteral("role"), role);
        }
        watch.append(entry);
    }
    QJsonArray region;
    for (const QDoubleSpinBox* box : region_) {
        region.append(box->value() / 100);
    }
    QJsonObject reference = given_.value(QLatin1String("reference")).toObject();
    const bool ownRegion = reference.value(QLatin1String("region")).toArray().size() == 4;
    if (kind_->currentData().toString() == QLatin1String("words")) {
        QJsonObject words{{QStringLiteral("kind"), QStringLiteral("words")},
                          {QStringLiteral("text"), words_->text().trimmed()},
                          {QStringLiteral("mode"), mode_->currentData().toString()},
                          {QStringLiteral("color_tolerance"), tolerance_->value() / 100}};
        if (onlyColor_->isChecked()) {
            words.insert(QStringLiteral("text_color"),
                         QJsonArray{textColor_.red(), textColor_.green(), textColor_.blue()});
        }
        if (ownRegion) {
            words.insert(QStringLiteral("region"), region);
        }
        reference = words;
    } else {
        for (const char* key : {"text", "mode", "text_color", "color_tolerance"}) {
            reference.remove(QLatin1String(key));
        }
        reference.insert(QStringLiteral("kind"), QStringLiteral("image"));
        reference.insert(QStringLiteral("file"), picturePath_);
        reference.insert(QStringLiteral("source_height"), sourceHeight_);
        if (ownRegion) {
            reference.insert(QStringLiteral("region"), region);
        }
    }
    QJsonObject out{
        {QStringLiteral("id"), id_},
        {QStringLiteral("name"), name_->text().trimmed()},
        {QStringLiteral("enabled"), given_.value(QLatin1String("enabled")).toBool(true)},
        {QStringLiteral("watch"), watch},
        {QStringLiteral("margin"), given_.value(QLatin1String("margin")).toDouble(0.25)},
        {QStringLiteral("reference"), reference},
        {QStringLiteral("rate_hz"), given_.value(QLatin1String("rate_hz")).toInt(10)},
        {QStringLiteral("steadiness"), steadiness_->currentData().toString()},
        {QStringLiteral("enter"), enter_->value() / 100},
        {QStringLiteral("exit"), exit_->value() / 100}};
    if (!ownRegion) {
        out.insert(QStringLiteral("region"), region);
    } else if (given_.contains(QLatin1String("region"))) {
        out.insert(QStringLiteral("region"), given_.value(QLatin1String("region")));
    }
    if (given_.contains(QLatin1String("also"))) {
        out.insert(QStringLiteral("also"), given_.value(QLatin1String("also")));
    }
    if (seenWhen_ != nullptr && seenWhen_->currentData().toInt() == 1) {
        out.insert(QStringLiteral("all_pictures"), true);
    }
    if (onlyShowing_->isChecked()) {
        out.insert(QStringLiteral("only_while_showing"), true);
    }
    if (!mirrors_->isChecked()) {
        out.insert(QStringLiteral("showing_counts_mirrors"), false);
    }
    return out;
}

}  // namespace tandra

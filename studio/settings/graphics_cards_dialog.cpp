#include "settings/graphics_cards_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

#include "core/core_jobs.h"
#include "core/graphics_card_choice.h"
#include "ffi/tandra_core.h"
#include "settings/dialog_fit.h"

namespace tandra {
namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("GraphicsCardsDialog", text);
}

// A card's identity within the report: its key where the core gives one, else its name.
QString cardKey(const QJsonObject& card) {
    const QString key = card.value("key").toString();
    return key.isEmpty() ? card.value("name").toString() : key;
}

QStringList monitorNames(const QJsonObject& card) {
    QStringList names;
    for (const QJsonValue& monitor : card.value("monitors").toArray()) {
        names << monitor.toObject().value("name").toString();
    }
    return names;
}

QString monitorText(const QJsonObject& monitor) {
    const QJsonArray size = monitor.value("size").toArray();
    if (size.size() == 2) {
        return GraphicsCardsDialog::tr("%1 (%2, %3 × %4)")
            .arg(monitor.value("name").toString(), monitor.value("connector").toString())
            .arg(qint64(size.at(0).toDouble()))
            .arg(qint64(size.at(1).toDouble()));
    }
    return GraphicsCardsDialog::tr("%1 (%2)").arg(monitor.value("name").toString(),
                                                  monitor.value("connector").toString());
}

QLabel* captionLabel(const QString& text, const char* objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    return label;
}

}  // namespace

QString formatVideoMemory(double bytes) {
    if (bytes <= 0) {
        return {};
    }
    const double gigabytes = bytes / double(1LL << 30);
    if (gigabytes >= 1) {
        return translated("%1 GB").arg(QLocale().toString(gigabytes, 'f', gigabytes < 10 ? 1 : 0));
    }
    return translated("%1 MB").arg(qint64(std::round(bytes / double(1 << 20))));
}

QString cardKindWord(const QString& kind) {
    if (kind == QLatin1String("integrated")) {
        return translated("integrated");
    }
    if (kind == QLatin1String("discrete")) {
        return translated("dedicated");
    }
    if (kind == QLatin1String("virtual")) {
        return translated("virtual");
    }
    if (kind == QLatin1String("software")) {
        return translated("software");
    }
    return {};
}

GraphicsCardsDialog::GraphicsCardsDialog(TandraCore* core, TandraRenderer* renderer,
                                         QWidget* parent)
    : QDialog(parent), renderer_(renderer) {
    setWindowTitle(tr("Graphics cards"));
    // At least that wide, and as large as its contents ask at any type size.
    keepFittingContents(this, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(captionLabel(tr("Graphics cards"), "DialogTitle"));
    // Only Windows has a graphics preference of its own per program to tell apart.
#ifdef Q_OS_WIN
    const QString intro =
        tr("Choose the graphics card that draws your scenes and the one that encodes your stream "
           "and recordings, separately. These are Studio's own choices: Windows' graphics "
           "preference doesn't change them. Automatic is what Studio picks by itself.");
#else
    const QString intro =
        tr("Choose the graphics card that draws your scenes and the one that encodes your stream "
           "and recordings, separately. Automatic is what Studio picks by itself.");
#endif
    layout->addWidget(captionLabel(intro, "Muted"));
    loading_ = captionLabel(tr("Looking at your graphics cards…"), "Caption");
    layout->addWidget(loading_);

    body_ = new QWidget;
    body_->hide();
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(10);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    drawOn_ = new QComboBox;
    drawOn_->setObjectName(QStringLiteral("GraphicsDrawOn"));
    encodeOn_ = new QComboBox;
    encodeOn_->setObjectName(QStringLiteral("GraphicsEncodeOn"));
    drawNote_ = captionLabel(QString(), "Caption");
    encodeNote_ = captionLabel(QString(), "Caption");
    form->addRow(tr("Draw scenes on"), drawOn_);
    form->addRow(QString(), drawNote_);
    form->addRow(tr("Encode on"), encodeOn_);
    form->addRow(QString(), encodeNote_);
    bodyLayout->addLayout(form);
    auto* section = new QLabel(tr("Your graphics cards"));
    section->setObjectName(QStringLiteral("SectionLabel"));
    bodyLayout->addWidget(section);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(200);
    auto* inner = new QWidget;
    cardList_ = new QVBoxLayout(inner);
    cardList_->setContentsMargins(0, 0, 0, 0);
    cardList_->setSpacing(8);
    scroll->setWidget(inner);
    bodyLayout->addWidget(scroll, 1);
    layout->addWidget(body_, 1);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    buttons_->button(QDialogButtonBox::Save)->setEnabled(false);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        save();
        accept();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);

    connect(drawOn_, &QComboBox::currentIndexChanged, this, [this] { updateNotes(); });
    connect(encodeOn_, &QComboBox::currentIndexChanged, this, [this] { updateNotes(); });
    // Listing the cards probes their encoders: never on the GUI thread.
    offThread(
        this, core,
        [renderer] {
            char* text = core_gpu_cards(renderer);
            const QJsonObject answer =
                QJsonDocument::fromJson(text ? QByteArray(text) : QByteArray()).object();
            core_free_string(text);
            return answer;
        },
        [this](const QJsonObject& answer) {
            rebuild(answer);
            buttons_->button(QDialogButtonBox::Save)->setEnabled(true);
        });
}

void GraphicsCardsDialog::rebuild(const QJsonObject& answer) {
    answer_ = answer;
    loaded_ = true;
    loading_->hide();
    body_->show();
    const QJsonArray cards = answer.value("cards").toArray();
    const QString drawingKey = answer.value("drawing").toObject().value("key").toString();
    QString nowLabel;
    for (const QJsonValue& value : cards) {
        if (!drawingKey.isEmpty() && cardKey(value.toObject()) == drawingKey) {
            nowLabel = value.toObject().value("label").toString();
        }
    }
    const QSignalBlocker drawBlocker(drawOn_);
    const QSignalBlocker encodeBlocker(encodeOn_);
    drawOn_->clear();
    encodeOn_->clear();
    drawOn_->addItem(nowLabel.isEmpty() ? tr("Automatic") : tr("Automatic (now %1)").arg(nowLabel),
                     QStringLiteral("auto"));
    encodeOn_->addItem(tr("Automatic"), QStringLiteral("auto"));
    for (const QJsonValue& value : cards) {
        const QJsonObject card = value.toObject();
        QString name = card.value("label").toString();
        if (card.value("kind").toString() == QLatin1String("integrated")) {
            name += tr(" (integrated)");
        }
        const QStringList names = monitorNames(card);
        drawOn_->addItem(names.isEmpty() ? name : tr("%1 · drives %2").arg(name, names.join(", ")),
                         cardKey(card));
        const QJsonObject encoder = card.value("encoder").toObject();
        if (encoder.value("ok").toBool()) {
            encodeOn_->addItem(tr("%1 · %2").arg(name, encoder.value("label").toString()),
                               cardKey(card));
        } else {
            encodeOn_->addItem(tr("%1 · no hardware encoder").arg(name), cardKey(card));
            const int row = encodeOn_->count() - 1;
            if (auto* model = qobject_cast<QStandardItemModel*>(encodeOn_->model())) {
                model->item(row)->setEnabled(false);
            }
            encodeOn_->setItemData(row, encoder.value("why").toString(), Qt::ToolTipRole);
        }
    }
    encodeOn_->addItem(tr("Software (x264, on the processor)"), QStringLiteral("software"));
    const QJsonObject draw = answer.value("draw").toObject();
    selectChoice(drawOn_, draw.value("draw_on"));
    selectChoice(encodeOn_, draw.value("encode_on"));

    while (QLayoutItem* item = cardList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QJsonValue& value : cards) {
        cardList_->addWidget(cardFrame(value.toObject()));
    }
    QStringList unplaced;
    // The core names them by text; a monitor object gives its "name".
    for (const QJsonValue& monitor : answer.value("monitors_unplaced").toArray()) {
        const QString name =
            monitor.isString() ? monitor.toString() : monitor.toObject().value("name").toString();
        if (!name.isEmpty()) {
            unplaced << name;
        }
    }
    if (!unplaced.isEmpty()) {
        cardList_->addWidget(captionLabel(
            tr("Monitors whose card this system doesn't say: %1").arg(unplaced.join(", ")),
            "Caption"));
    }
    QStringList stalled;
    for (const QJsonValue& encoder : answer.value("stalled_encoders").toArray()) {
        const QString card = encoder.toObject().value("card").toString();
        if (!stalled.contains(card)) {
            stalled << card;
        }
    }
    if (!stalled.isEmpty()) {
        auto* frame = new QFrame;
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel* note = captionLabel(
            tr("%1: this card's encoder didn't produce video last time (its driver may need a "
               "fresh install). Tandra uses software encoding instead.")
                .arg(stalled.join(", ")),
            "Caption");
        layout->addWidget(note);
        auto* retry = new QPushButton(tr("Try the card's encoder again"));
        retry->setObjectName(QStringLiteral("RetryEncoders"));
        retry->setToolTip(
            tr("The next Go Live starts on the card's encoder. If it doesn't start "
               "again, Studio switches to software encoding by itself within a few "
               "seconds."));
        layout->addWidget(retry, 0, Qt::AlignLeft);
        connect(retry, &QPushButton::clicked, this, [this, note, retry] {
            core_free_string(core_gpu_choice_request(renderer_, R"({"retry_encoders":true})"));
            note->setText(tr("The next Go Live tries the card's encoder again."));
            retry->setEnabled(false);
        });
        cardList_->addWidget(frame);
    }
    cardList_->addWidget(
        captionLabel(tr("Capturing a monitor or a game works whichever card draws: Studio takes "
                        "each picture where it is and brings it over."),
                     "Caption"));
    cardList_->addStretch(1);
    updateNotes();
    updateCardUse();
}

QWidget* GraphicsCardsDialog::cardFrame(const QJsonObject& card) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("Panel"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(3);

    QStringList tags;
    if (card.value("drawing").toBool()) {
        tags << tr("Drawing now");
    }
    const QJsonArray encoding = card.value("encoding").toArray();
    if (!encoding.isEmpty()) {
        tags << tr("Encoding now (%1)").arg(encoding.at(0).toString());
    }
    const QString label = card.value("label").toString();
    auto* title = new QLabel(tags.isEmpty() ? label : tr("%1  ·  %2").arg(label, tags.join(", ")));
    title->setObjectName(QStringLiteral("CardTitle"));
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(title);

    QStringList details;
    if (const QString vendor = card.value("vendor_name").toString(); !vendor.isEmpty()) {
        details << vendor;
    }
    if (const QString kind = cardKindWord(card.value("kind").toString()); !kind.isEmpty()) {
        details << kind;
    }
    if (card.value("memory").isDouble()) {
        if (const QString memory = formatVideoMemory(card.value("memory").toDouble());
            !memory.isEmpty()) {
            details << tr("%1 video memory").arg(memory);
        }
    }
    const QJsonObject id = card.value("id").toObject();
    if (id.value("pci").isString()) {
        details << tr("PCI slot %1").arg(id.value("pci").toString());
    }
    if (id.value("luid").isString()) {
        details << tr("LUID %1").arg(id.value("luid").toString());
    }
    details << card.value("backend").toString();
    auto* detailLine = captionLabel(details.join(QStringLiteral("  ·  ")), "Muted");
    detailLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(detailLine);
    auto* use = captionLabel(QString(), "Muted");
    use->setProperty("cardUse", cardKey(card));
    use->hide();
    layout->addWidget(use);

    QStringList monitors;
    for (const QJsonValue& monitor : card.value("monitors").toArray()) {
        monitors << monitorText(monitor.toObject());
    }
    layout->addWidget(captionLabel(!monitors.isEmpty() ? tr("Monitors: %1").arg(monitors.join(", "))
                                   : answer_.value("monitors_known").toBool()
                                       ? tr("No monitors connected")
                                       : tr("Which monitors it drives isn't known on this system"),
                                   "Muted"));
    const QJsonObject encoder = card.value("encoder").toObject();
    const QString why = encoder.value("why").toString();
    layout->addWidget(
        captionLabel(encoder.value("ok").toBool()
                         ? tr("Hardware encoder: %1").arg(encoder.value("label").toString())
                     : why.isEmpty() ? tr("Hardware encoder: none Studio can use")
                                     : tr("Hardware encoder: none Studio can use (%1)").arg(why),
                     "Muted"));
    return frame;
}

void GraphicsCardsDialog::selectChoice(QComboBox* box, const QJsonValue& value) {
    if (!value.isObject()) {
        const int at = box->findData(value.toString(QStringLiteral("auto")));
        box->setCurrentIndex(at < 0 ? 0 : at);
        return;
    }
    const QJsonObject reference = value.toObject();
    const QString key = reference.value("key").toString(reference.value("name").toString());
    const int at = box->findData(key);
    if (at >= 0 && reference.value("here").toBool(true)) {
        box->setCurrentIndex(at);
        return;
    }
    box->addItem(translated("%1 (not here now)").arg(reference.value("name").toString()),
                 QStringLiteral("kept"));
    box->setCurrentIndex(box->count() - 1);
}

QJsonValue GraphicsCardsDialog::choiceOf(QComboBox* box) const {
    const QString data = box->currentData().toString();
    if (data == QLatin1String("auto") || data == QLatin1String("software")) {
        return data;
    }
    for (const QJsonValue& value : answer_.value("cards").toArray()) {
        const QJsonObject card = value.toObject();
        if (data != QLatin1String("kept") && cardKey(card) == data) {
            // The card's identity where the report gives it, else its name, which the core's
            // choice reads as well.
            const QJsonObject id = card.value("id").toObject();
            return id.isEmpty() ? QJsonObject{{"name", card.value("name").toString()}} : id;
        }
    }
    return QJsonValue::Undefined;
}

QString GraphicsCardsDialog::drawNote() const {
    return drawNote_->isHidden() ? QString() : drawNote_->text();
}

QStringList GraphicsCardsDialog::cardTitles() const {
    QStringList titles;
    for (const QLabel* title : findChildren<QLabel*>(QStringLiteral("CardTitle"))) {
        titles << title->text();
    }
    return titles;
}

void GraphicsCardsDialog::updateNotes() {
    const QJsonObject drawing = answer_.value("drawing").toObject();
    const QString name = drawing.value("name").toString();
    const QString fallback = drawing.value("fallback").toString();
    const QString chosen = drawOn_->currentData().toString();
    const QJsonValue drawOn = answer_.value("draw").toObject().value("draw_on");
    const QString current =
        drawOn.isObject()
            ? drawOn.toObject().value("key").toString(drawOn.toObject().value("name").toString())
            : drawOn.toString();
    QString note;
    if (!fallback.isEmpty() && chosen == current && chosen != QLatin1String("auto")) {
        note = tr("Studio can't draw on the card chosen right now (%1), so it draws on %2 until "
                  "that card is back.")
                   .arg(fallback, name);
    } else if (answer_.value("draw_pending").toBool() && chosen == current) {
        note =
            tr("Waiting for your stream and recording to stop: then Studio moves to this card "
               "by itself.");
    } else if (chosen == current) {
        note = name.isEmpty() ? QString() : tr("Drawing on %1 now.").arg(name);
    } else if (answer_.value("on_air").toBool()) {
        note = tr("You're live or recording, so Studio keeps drawing on %1 until you stop, then "
                  "moves by itself. Moving mid-stream would freeze what viewers see while it "
                  "happens.")
                   .arg(name);
    } else {
        note =
            tr("Applies when you save: the preview, the virtual camera and the replay buffer "
               "pause for about a second while Studio moves.");
    }
    drawNote_->setText(note);
    drawNote_->setVisible(!note.isEmpty());
    QString encode =
        tr("Applies to the next stream or recording you start. A destination set to "
           "its own encoder (Advanced) keeps it.");
    const QString encodeData = encodeOn_->currentData().toString();
    const QString drawingKey = drawing.value("key").toString();
    if (encodeData != QLatin1String("auto") && encodeData != QLatin1String("software") &&
        encodeData != QLatin1String("kept") && !drawingKey.isEmpty() && encodeData != drawingKey) {
        encode += QLatin1Char(' ') + tr("Each frame is copied to that card for its encoder, as it "
                                        "is for every hardware encode.");
    }
    encodeNote_->setText(encode);
}

void GraphicsCardsDialog::save() {
    QJsonObject choice;
    if (const QJsonValue draw = choiceOf(drawOn_); !draw.isUndefined()) {
        choice.insert("draw", draw);
    }
    if (const QJsonValue encode = choiceOf(encodeOn_); !encode.isUndefined()) {
        choice.insert("encode", encode);
    }
    if (choice.isEmpty()) {
        return;
    }
    const QJsonObject answer = applyGraphicsCardChoice(renderer_, choice);
    if (answer.contains("error")) {
        qWarning().noquote() << "[gpu] the graphics card choice wasn't taken:"
                             << answer.value("error").toString();
    }
}

void GraphicsCardsDialog::setCardUse(std::function<QString(const QString&)> text) {
    cardUse_ = std::move(text);
    updateCardUse();
}

void GraphicsCardsDialog::updateCardUse() {
    for (QLabel* line : findChildren<QLabel*>()) {
        const QVariant key = line->property("cardUse");
        if (!key.isValid()) {
            continue;
        }
        const QString text = cardUse_ ? cardUse_(key.toString()) : QString();
        line->setText(text);
        line->setVisible(!text.isEmpty());
    }
}

QMap<QString, QString> GraphicsCardsDialog::cardUseLines() const {
    QMap<QString, QString> lines;
    for (const QLabel* line : findChildren<QLabel*>()) {
        const QVariant key = line->property("cardUse");
        if (key.isValid() && !line->isHidden()) {
            lines.insert(key.toString(), line->text());
        }
    }
    return lines;
}

}  // namespace tandra

#include "live/info/category_picker.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "core/core_jobs.h"
#include "live/info/stream_info_request.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kRecordRole = Qt::UserRole;
constexpr int kArtRole = Qt::UserRole + 1;

QString textOr(const QJsonObject& object, const char* first, const char* second) {
    const QJsonValue value = object.value(QLatin1String(first));
    return value.isString() ? value.toString() : object.value(QLatin1String(second)).toString();
}

QPixmap roundedThumb(const QImage& image, const QSize& size) {
    QPixmap thumb(size);
    thumb.fill(Qt::transparent);
    QPainter painter(&thumb);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(), size), 8, 8);
    painter.setClipPath(clip);
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2),
                      scaled);
    return thumb;
}

}  // namespace

CategoryPicker::CategoryPicker(QWidget* parent) : QToolButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    artPoll_ = new QTimer(this);
    artPoll_->setInterval(200);
    connect(artPoll_, &QTimer::timeout, this, [this] {
        if (!cachedImage(art_).isNull()) {
            artPoll_->stop();
            update();
        }
    });
    connect(this, &QToolButton::clicked, this, &CategoryPicker::open);
}

QSize CategoryPicker::sizeHint() const {
    return {240, 64};
}

void CategoryPicker::setCategory(const QString& slug, const QString& name, const QString& art) {
    slug_ = slug;
    name_ = name;
    art_ = art;
    id_.clear();
    source_ = slug.isEmpty() ? QString() : QStringLiteral("orbisk");
    game_ = false;
    if (!art.isEmpty() && cachedImage(art).isNull()) {
        artPoll_->start();
    }
    update();
}

void CategoryPicker::setCategoryRecord(const QJsonObject& record) {
    setCategory(record.value(QStringLiteral("slug")).toString(),
                record.value(QStringLiteral("name")).toString(),
                record.value(QStringLiteral("art")).toString());
    id_ = record.value(QStringLiteral("id")).toString();
    const QJsonValue source = record.value(QStringLiteral("source"));
    source_ = source.isString() ? source.toString()
                                : (slug_.isEmpty() ? QString() : QStringLiteral("orbisk"));
    game_ = record.value(QStringLiteral("game")).toBool();
}

QJsonObject CategoryPicker::categoryRecord() const {
    if (name_.isEmpty()) {
        return {};
    }
    QJsonObject record{{"name", name_}, {"source", source_}};
    if (!slug_.isEmpty()) {
        record.insert(QStringLiteral("slug"), slug_);
    }
    if (!id_.isEmpty()) {
        record.insert(QStringLiteral("id"), id_);
    }
    if (!art_.isEmpty()) {
        record.insert(QStringLiteral("art"), art_);
    }
    if (game_) {
        record.insert(QStringLiteral("game"), true);
    }
    return record;
}

void CategoryPicker::fillList(QListWidget* list, const QJsonArray& categories, const QString& source) {
    list->clear();
    for (const QJsonValue& one : categories) {
        const QJsonObject element = one.toObject();
        const QString name = textOr(element, "name", "categoryName");
        const QString slug = textOr(element, "slug", "categorySlug");
        const QString id = element.value(QStringLiteral("id")).toVariant().toString();
        if (name.isEmpty() || (slug.isEmpty() && id.isEmpty())) {
            continue;
        }
        QJsonObject record{{"name", name}, {"source", source}};
        if (!slug.isEmpty()) {
            record.insert(QStringLiteral("slug"), slug);
        }
        if (!id.isEmpty()) {
            record.insert(QStringLiteral("id"), id);
        }
        QString art = element.value(QStringLiteral("art")).isString()
                          ? element.value(QStringLiteral("art")).toString()
                          : textOr(element, "imageUrl", "externalImageUrl");
        if (!art.isEmpty()) {
            record.insert(QStringLiteral("art"), art);
        }
        if (element.value(QStringLiteral("game")).toBool() ||
            element.value(QStringLiteral("categoryType")).toString() == QLatin1String("game")) {
            record.insert(QStringLiteral("game"), true);
        }
        auto* item = new QListWidgetItem(name, list);
        item->setData(kRecordRole, record);
        item->setData(kArtRole, art);
        item->setSizeHint(QSize(0, 54));
    }
}

QString CategoryPicker::searchLabel(const QJsonObject& answer) {
    if (answer.contains(QStringLiteral("error"))) {
        return answer.value(QStringLiteral("error")).toString();
    }
    const QString source = answer.value(QStringLiteral("source")).toString();
    if (source == QLatin1String("twitch")) {
        return QObject::tr("Results from Twitch");
    }
    if (source == QLatin1String("kick")) {
        return QObject::tr("Results from Kick");
    }
    return QObject::tr("Results");
}

void CategoryPicker::open() {
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("Popup"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto* search = new QLineEdit;
    search->setPlaceholderText(tr("Search games and categories"));
    search->setClearButtonEnabled(true);
    search->addAction(ThemeManager::instance().icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    layout->addWidget(search);
    auto* label = new QLabel(tr("Recent"));
    label->setObjectName(QStringLiteral("Muted"));
    label->hide();
    layout->addWidget(label);
    auto* list = new QListWidget;
    list->setIconSize(QSize(36, 48));
    list->setSpacing(2);
    list->setUniformItemSizes(true);
    layout->addWidget(list, 1);
    popup->resize(std::max(380, width()), 460);

    auto* icons = new QTimer(popup);
    connect(icons, &QTimer::timeout, list, [list] {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            if (!item->icon().isNull()) {
                continue;
            }
            const QImage picture = cachedImage(item->data(kArtRole).toString());
            if (!picture.isNull()) {
                item->setIcon(roundedThumb(picture, QSize(72, 96)));
            }
        }
    });
    icons->start(150);

    offThread(popup, nullptr,
              [] { return streamInfoRequest(QStringLiteral("recent_categories"), QString()); },
              [search, label, list](const QJsonObject& answer) {
                  if (!search->text().trimmed().isEmpty()) {
                      return;
                  }
                  QJsonArray recent = answer.value(QStringLiteral("list")).toArray();
                  if (recent.isEmpty()) {
                      recent = answer.value(QStringLiteral("categories")).toArray();
                  }
                  const bool failed = answer.contains(QStringLiteral("error"));
                  label->setVisible(!recent.isEmpty() && !failed);
                  if (!failed) {
                      fillList(list, recent, QStringLiteral("orbisk"));
                  }
              });

    auto* searchDelay = new QTimer(popup);
    searchDelay->setSingleShot(true);
    searchDelay->setInterval(250);
    auto generation = std::make_shared<int>(0);
    connect(search, &QLineEdit::textChanged, searchDelay, qOverload<>(&QTimer::start));
    connect(searchDelay, &QTimer::timeout, popup, [popup, search, label, list, generation] {
        const QString query = search->text().trimmed();
        if (query.size() < 2) {
            return;
        }
        const int mine = ++*generation;
        offThread(popup, nullptr,
                  [query] { return streamInfoRequest(QStringLiteral("category_search"), query); },
                  [label, list, generation, mine](const QJsonObject& answer) {
                      // Only the latest search is shown, whatever order the answers come in.
                      if (mine != *generation) {
                          return;
                      }
                      label->setText(searchLabel(answer));
                      label->show();
                      fillList(list, answer.value(QStringLiteral("categories")).toArray(),
                               answer.value(QStringLiteral("source")).toString());
                  });
    });
    connect(list, &QListWidget::itemClicked, list, &QListWidget::itemActivated);
    connect(list, &QListWidget::itemActivated, this, [this, popup](QListWidgetItem* item) {
        setCategoryRecord(item->data(kRecordRole).toJsonObject());
        emit chosen();
        popup->close();
    });

    QPoint at = mapToGlobal(QPoint(0, height() + 4));
    QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (shown) {
        const QRect area = shown->availableGeometry();
        if (at.y() + popup->height() > area.bottom()) {
            at.setY(mapToGlobal(QPoint(0, 0)).y() - 4 - popup->height());
        }
        if (at.x() + popup->width() > area.right()) {
            at.setX(area.right() - popup->width());
        }
    }
    popup->move(at);
    popup->show();
    search->setFocus();
}

void CategoryPicker::paintEvent(QPaintEvent*) {
    const ThemeManager& theme = ThemeManager::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme.color(QStringLiteral("color.border")), 1));
    painter.setBrush(theme.color(underMouse() ? QStringLiteral("color.surface.raised")
                                              : QStringLiteral("color.surface.sunken")));
    painter.drawRoundedRect(frame, 8, 8);
    const int boxHeight = height() - 12;
    const QRect box(8, 6, boxHeight * 3 / 4, boxHeight);
    const QImage picture = cachedImage(art_);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(box), 4, 4);
    painter.save();
    painter.setClipPath(clip);
    if (!picture.isNull()) {
        const QImage scaled = picture.scaled(box.size() * devicePixelRatioF(),
                                             Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QSizeF logical = QSizeF(scaled.size()) / devicePixelRatioF();
        painter.drawImage(QRectF(box.x() + (box.width() - logical.width()) / 2, box.y(),
                                 logical.width(), logical.height()),
                          scaled);
    } else {
        painter.fillRect(box, theme.color(QStringLiteral("color.surface.raised")));
        theme.icon(QStringLiteral("gamepad-2"))
            .paint(&painter, box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4));
    }
    painter.restore();
    const QRect text(box.right() + 12, 0, width() - 28 - (box.right() + 12), height());
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    painter.setFont(bold);
    painter.setPen(theme.color(name_.isEmpty() ? QStringLiteral("color.text.secondary")
                                               : QStringLiteral("color.text")));
    const QString shown = name_.isEmpty() ? tr("Choose a category") : name_;
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(bold).elidedText(shown, Qt::ElideRight, text.width()));
    theme.icon(QStringLiteral("chevron-down")).paint(&painter, QRect(width() - 24, (height() - 14) / 2, 14, 14));
}

}  // namespace tandra

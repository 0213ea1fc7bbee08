#include "chat/author_card.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "chat/author_filter.h"
#include "chat/chat_delegate.h"
#include "chat/chat_dock.h"
#include "chat/chat_events.h"
#include "chat/chat_model.h"
#include "chat/chat_platforms.h"
#include "chat/readable_color.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::ChatDock", text);
}

QPixmap avatarOf(ChatDock* dock, const QString& address, const QString& platform) {
    const QImage picture = dock->pictureOf(address);
    if (picture.isNull()) {
        return platformIcon(platform).pixmap(48, 48);
    }
    QPixmap round(96, 96);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, 96, 96));
    painter.setClipPath(clip);
    painter.drawImage(QRect(0, 0, 96, 96), picture);
    painter.end();
    round.setDevicePixelRatio(2);
    return round;
}

}  // namespace

QDialog* openAuthorCard(ChatDock* dock, const QJsonObject& row) {
    const QJsonObject author = row.value(QStringLiteral("author")).toObject();
    const QString platform = jsonText(row, QStringLiteral("platform"));
    const QString name = displayName(row);
    const QString login = jsonText(author, QStringLiteral("login"));
    const ThemeManager& theme = ThemeManager::instance();

    auto* card = new QDialog(dock);
    card->setAttribute(Qt::WA_DeleteOnClose);
    card->setObjectName(QStringLiteral("AuthorCard"));
    card->setWindowTitle(name);
    card->resize(380, 460);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* avatar = new QLabel(card);
    avatar->setFixedSize(48, 48);
    avatar->setPixmap(avatarOf(dock, jsonText(author, QStringLiteral("avatar")), platform));
    auto* texts = new QVBoxLayout;
    auto* nameLabel = new QLabel(
        QStringLiteral("<b style='color:%1; font-size:16px'>%2</b>")
            .arg(readableColor(QColor(jsonText(author, QStringLiteral("color"))),
                               theme.color(QStringLiteral("color.surface")))
                     .name(),
                 name.toHtmlEscaped()),
        card);
    nameLabel->setObjectName(QStringLiteral("AuthorName"));
    QStringList info;
    const QString pronouns = jsonText(author, QStringLiteral("pronouns"));
    if (!pronouns.isEmpty()) {
        info.append(pronouns.toHtmlEscaped());
    }
    info.append(QStringLiteral("<span style='color:%1'>●</span> %2")
                    .arg(platformColor(platform).name(), platformName(platform).toHtmlEscaped()));
    const QJsonObject roles = author.value(QStringLiteral("roles")).toObject();
    const std::pair<const char*, const char*> labels[] = {{"broadcaster", "Host"},
                                                          {"moderator", "Moderator"},
                                                          {"vip", "VIP"},
                                                          {"subscriber", "Subscriber"},
                                                          {"bot", "Bot"}};
    for (const auto& [role, label] : labels) {
        if (roles.value(QString::fromLatin1(role)).toBool()) {
            info.append(tr(label));
        }
    }
    auto* infoLabel = new QLabel(info.join(QStringLiteral(" · ")), card);
    infoLabel->setObjectName(QStringLiteral("Muted"));
    infoLabel->setTextFormat(Qt::RichText);
    texts->addWidget(nameLabel);
    texts->addWidget(infoLabel);
    header->addWidget(avatar);
    header->addLayout(texts, 1);
    layout->addLayout(header);

    auto* filter = new AuthorFilter(platform, jsonText(author, QStringLiteral("id")), card);
    filter->setSourceModel(dock->model());
    auto* count = new QLabel(card);
    count->setObjectName(QStringLiteral("AuthorCount"));
    const int n = filter->rowCount();
    const QString first =
        n > 0 ? QDateTime::fromMSecsSinceEpoch(
                    qint64(filter->index(0, 0).data(ChatModel::EventRole).toJsonObject()
                               .value(QStringLiteral("ts")).toDouble()))
                    .toString(QStringLiteral("h:mm AP"))
              : QString();
    count->setText(n == 0   ? tr("No messages this stream")
                   : n == 1 ? tr("1 message this stream, at %1").arg(first)
                            : tr("%1 messages this stream, the first at %2").arg(n).arg(first));
    layout->addWidget(count);

    auto* list = new QListView(card);
    list->setModel(filter);
    list->setItemDelegate(dock->delegate());
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setWordWrap(true);
    layout->addWidget(list, 1);
    QTimer::singleShot(0, list, [list] { list->scrollToBottom(); });

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(tr("Copy name"), card);
    QObject::connect(copy, &QPushButton::clicked, card,
                     [name] { QApplication::clipboard()->setText(name); });
    buttons->addWidget(copy);
    buttons->addStretch();
    if (platform == QLatin1String("orbisk") && !roles.value(QStringLiteral("broadcaster")).toBool() &&
        !row.value(QStringLiteral("flags")).toObject().value(QStringLiteral("own")).toBool()) {
        auto* timeout = new QPushButton(tr("Time out 10 min"), card);
        auto* ban = new QPushButton(tr("Ban…"), card);
        QObject::connect(timeout, &QPushButton::clicked, dock, [dock, login] {
            dock->moderate(QStringLiteral("orbisk"), QStringLiteral("timeout"),
                           QJsonObject{{"login", login}, {"seconds", 600}});
        });
        QObject::connect(ban, &QPushButton::clicked, card, [dock, card, login, name] {
            QMessageBox question(QMessageBox::Question, tr("Ban %1").arg(name),
                                 tr("Ban %1 from your chat? You can unban them later.").arg(name),
                                 QMessageBox::Yes | QMessageBox::No, card);
            if (question.exec() == QMessageBox::Yes) {
                dock->moderate(QStringLiteral("orbisk"), QStringLiteral("ban"),
                               QJsonObject{{"login", login}});
            }
        });
        buttons->addWidget(timeout);
        buttons->addWidget(ban);
    }
    layout->addLayout(buttons);
    card->show();
    return card;
}

}  // namespace tandra::chat

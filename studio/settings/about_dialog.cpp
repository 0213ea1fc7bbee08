#include "settings/about_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace tandra {
namespace {

QString preformatted(const QString& text) {
    return QStringLiteral("<pre style=\"white-space: pre-wrap; font-size: 11px;\">%1</pre>")
        .arg(text.toHtmlEscaped());
}

QString readTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QString x264ProgramPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tandra-x264.exe"));
}

QString x264SourceArchive() {
    const QString folder = licenseFolder();
    if (folder.isEmpty()) {
        return {};
    }
    const QDir x264(QDir(folder).filePath(QStringLiteral("x264")));
    const QStringList found = x264.entryList({QStringLiteral("tandra-x264-*-source.tar.xz")},
                                             QDir::Files, QDir::Unsorted);
    return found.isEmpty() ? QString() : x264.filePath(found.first());
}

}  // namespace

QString licenseFolder() {
    const QDir program(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {QStringLiteral("licenses"), QStringLiteral("../share/tandra-studio/licenses")}) {
        const QFileInfo info(program.filePath(candidate));
        if (info.isDir()) {
            return QDir(info.absoluteFilePath()).absolutePath();
        }
    }
    return {};
}

QString licenseTitle(const QString& fileName) {
    static const QList<QPair<QString, const char*>> titles = {
        {"GL-TRANSITIONS-LICENSE",
         QT_TRANSLATE_NOOP("QObject", "gl-transitions (the transition pack)")},
        {"INTER-OFL-LICENSE", QT_TRANSLATE_NOOP("QObject", "Inter typeface")},
        {"LUCIDE-LICENSE", QT_TRANSLATE_NOOP("QObject", "Lucide icons")},
        {"MEDIAPIPE-SELFIE-SEGMENTER", QT_TRANSLATE_NOOP("QObject", "MediaPipe selfie segmenter")},
        {"PLATFORM-LOGOS-NOTICE", QT_TRANSLATE_NOOP("QObject", "Platform logos")},
        {"PP-HUMANSEG-V2-LITE",
         QT_TRANSLATE_NOOP("QObject", "PP-HumanSegV2-Lite (high quality background removal)")},
        {"SYPHON-LICENSE", QT_TRANSLATE_NOOP("QObject", "Syphon")},
    };
    for (const auto& [prefix, title] : titles) {
        if (fileName.startsWith(prefix)) {
            return QObject::tr(title);
        }
    }
    return QFileInfo(fileName).completeBaseName();
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Tandra Studio"));
    resize(860, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* icon = new QLabel;
    QPixmap picture(QStringLiteral(":/branding/app-icon-256.png"));
    if (picture.isNull()) {
        picture = QPixmap(QStringLiteral(":/branding/k-tile.png"));
    }
    if (!picture.isNull()) {
        const qreal ratio = devicePixelRatioF();
        const int side = int(std::lround(56 * ratio));
        picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
        icon->setPixmap(picture);
    }
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    auto* title = new QLabel(tr("Tandra Studio"));
    title->setObjectName(QStringLiteral("DialogTitle"));
    names->addWidget(title);
    auto* version = new QLabel(tr("Version %1").arg(QCoreApplication::applicationVersion()));
    version->setObjectName(QStringLiteral("AboutVersion"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    names->addWidget(version);
    auto* credits = new QLabel(tr("Made by Dunmere."));
    credits->setObjectName(QStringLiteral("Muted"));
    names->addWidget(credits);
    header->addLayout(names, 1);
    layout->addLayout(header);

    auto* licenses = new QLabel(tr("LICENSES"));
    licenses->setObjectName(QStringLiteral("SectionLabel"));
    layout->addWidget(licenses);
    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    list_ = new QListWidget;
    list_->setFixedWidth(230);
    body->addWidget(list_);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    page_ = new QTextBrowser;
    page_->setOpenExternalLinks(true);
    column->addWidget(page_, 1);
    sourceButton_ = new QPushButton(tr("Show x264's source code"));
    sourceButton_->hide();
    column->addWidget(sourceButton_, 0, Qt::AlignLeft);
    body->addLayout(column, 1);
    layout->addLayout(body, 1);
    auto* buttons = new QDialogButtonBox;
    QPushButton* done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    connect(sourceButton_, &QPushButton::clicked, this, [] {
        const QString archive = x264SourceArchive();
        if (!archive.isEmpty()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(archive).absolutePath()));
        }
    });

    addEntry(tr("Tandra Studio"), QStringLiteral("studio"));
    addEntry(tr("FFmpeg (LGPL)"), QStringLiteral("ffmpeg"));
    addEntry(tr("x264 (GPL, separate program)"), QStringLiteral("x264"));
    addEntry(tr("Qt (LGPL)"), QStringLiteral("qt"));
    addEntry(tr("NDI®"), QStringLiteral("ndi"));
    if (const QString folder = licenseFolder(); !folder.isEmpty()) {
        for (const QString& file :
             QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            if (!file.startsWith(QLatin1String("FFMPEG-"))) {
                addEntry(licenseTitle(file), file);
            }
        }
    }
    connect(list_, &QListWidget::currentRowChanged, this, &AboutDialog::showEntry);
    list_->setCurrentRow(0);
}

void AboutDialog::addEntry(const QString& title, const QString& key) {
    auto* item = new QListWidgetItem(title, list_);
    item->setData(Qt::UserRole, key);
}

void AboutDialog::selectEntry(const QString& key) {
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->data(Qt::UserRole).toString() == key) {
            list_->setCurrentRow(row);
        }
    }
}

void AboutDialog::showEntry(int row) {
    if (row < 0) {
        return;
    }
    const QString key = list_->item(row)->data(Qt::UserRole).toString();
    const QString folder = licenseFolder();
    const QDir licenses(folder);
    sourceButton_->setVisible(key == QLatin1String("x264"));
    QString html;
    if (key == QLatin1String("studio")) {
        html = tr("<h3>Tandra Studio %1</h3><p>A live-production studio: scenes, sources, "
                  "streaming, recording and replays.</p><p>© Dunmere. All rights reserved. "
                  "Tandra Studio is built on the free software the other pages list, each under "
                  "its own license.</p>")
                   .arg(QCoreApplication::applicationVersion().toHtmlEscaped());
    } else if (key == QLatin1String("ffmpeg")) {
        html =
            tr("<h3>FFmpeg</h3><p>FFmpeg's libraries are used under the GNU Lesser General "
               "Public License, version 3 or later. Tandra Studio links them dynamically and "
               "doesn't modify them; you can replace them with your own build of the same "
               "version.</p>");
        if (!folder.isEmpty()) {
            for (const char* file :
                 {"FFMPEG-NOTICE.txt", "FFMPEG-COPYING.LGPLv3.txt", "FFMPEG-COPYING.GPLv3.txt"}) {
                html += preformatted(readTextFile(licenses.filePath(QString::fromLatin1(file))));
            }
        }
    } else if (key == QLatin1String("x264")) {
        const QString program = x264ProgramPath();
        const QString archive = x264SourceArchive();
        html =
            tr("<h3>x264 (tandra-x264)</h3><p>Tandra Studio's software H.264 encoder is "
               "<b>tandra-x264</b>, a separate program built from x264, which is free "
               "software under the GNU General Public License, version 2 or later. Tandra "
               "Studio starts it and exchanges data with it only through pipes (frames in, "
               "video out); x264 is never linked into Tandra Studio.</p><p><b>The "
               "program:</b> %1</p><p><b>Its complete source code</b> (upstream x264, the one "
               "patch applied and the build script): %2</p>")
                .arg(QFileInfo::exists(program) ? QDir::toNativeSeparators(program).toHtmlEscaped()
                                                : tr("not installed with this build"),
                     archive.isEmpty() ? tr("not included with this build")
                                       : QDir::toNativeSeparators(archive).toHtmlEscaped());
        if (!folder.isEmpty()) {
            html += preformatted(readTextFile(licenses.filePath("x264/x264-SOURCE-OFFER.txt")));
            html += preformatted(readTextFile(licenses.filePath("x264/x264-COPYING.txt")));
        }
    } else if (key == QLatin1String("qt")) {
        html = tr("<h3>Qt %1</h3><p>Qt is used under the GNU Lesser General Public License, "
                  "version 3. Tandra Studio links Qt's libraries dynamically and doesn't modify "
                  "them; you can replace them with your own build of the same version. Qt's "
                  "source code is at <a href=\"https://download.qt.io/official_releases/qt/\">"
                  "the Qt project's official releases</a>.</p>")
                   .arg(QString::fromLatin1(qVersion()));
        if (!folder.isEmpty()) {
            html += preformatted(readTextFile(licenses.filePath("FFMPEG-COPYING.LGPLv3.txt")));
        }
    } else if (key == QLatin1String("ndi")) {
        html =
            tr("<h3>NDI®</h3><p><b>NDI® is a registered trademark of Vizrt NDI AB.</b> "
               "<a href=\"https://ndi.video/\">ndi.video</a> · <a "
               "href=\"https://ndi.video/tools/\">NDI Tools</a></p><p>Tandra Studio's NDI "
               "source and NDI output use the NDI runtime installed on this computer (NDI "
               "Tools or the NDI Runtime; libndi on Linux). Tandra Studio doesn't include it. "
               "NDI's software is made by Vizrt NDI AB. Tandra Studio is not a product of "
               "NDI, and NDI doesn't sponsor or endorse it.</p><p>NDI's software terms apply "
               "to the runtime: it may not be altered or taken apart, its technical limits "
               "may not be got around and its notices may not be removed; its makers give no "
               "warranty and accept no liability as far as the law allows; and you agree to "
               "follow the export laws and regulations of the United States.</p>");
    } else if (!folder.isEmpty()) {
        html = QStringLiteral("<h3>%1</h3>").arg(licenseTitle(key).toHtmlEscaped()) +
               preformatted(readTextFile(licenses.filePath(key)));
    }
    page_->setHtml(html);
}

}  // namespace tandra

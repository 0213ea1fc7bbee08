#include "theme/engine/main_colours.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <limits>
#include <random>

#include "theme/colour/colour.h"

namespace tandra::palette {
namespace {

constexpr int kLargestSide = 160;

double squared(const colour::Lab& a, const colour::Lab& b) {
    const double dL = a.L - b.L;
    const double da = a.a - b.a;
    const double db = a.b - b.b;
    return dL * dL + da * da + db * db;
}

}  // namespace

QList<MainColor> mainColors(const QImage& picture, int count) {
    if (picture.isNull() || count < 1) {
        return {};
    }
    QImage image = picture;
    if (image.width() > kLargestSide || image.height() > kLargestSide) {
        image = image.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    QList<colour::Lab> points;
    points.reserve(image.width() * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) >= 128) {
                points.append(colour::toLab(QColor(qRed(row[x]), qGreen(row[x]), qBlue(row[x]))));
            }
        }
    }
    const qsizetype n = points.size();
    if (n == 0) {
        return {};
    }
    std::mt19937 random(20261004u);
    const qsizetype wanted = std::min<qsizetype>(n, count);
    QList<colour::Lab> centres{points[static_cast<qsizetype>(random() % static_cast<quint32>(n))]};
    QList<double> weights(n, std::numeric_limits<double>::max());
    while (centres.size() < wanted) {
        double sum = 0;
        for (qsizetype i = 0; i < n; ++i) {
            weights[i] = std::min(weights[i], squared(points[i], centres.last()));
            sum += weights[i];
        }
        if (sum <= 0) {
            break;
        }
        const quint32 a = random();
        const quint32 b = random();
        const double u = (static_cast<double>(b) * 2097152.0 + static_cast<double>(a >> 11)) / 9007199254740992.0;
        double t = u * sum;
        qsizetype chosen = n - 1;
        for (qsizetype i = 0; i < n; ++i) {
            t -= weights[i];
            if (t <= 0) {
                chosen = i;
                break;
            }
        }
        centres.append(points[chosen]);
    }
    QList<int> assigned(n, -1);
    for (int round = 0; round < 30; ++round) {
        bool changed = false;
        for (qsizetype i = 0; i < n; ++i) {
            int nearest = 0;
            double best = std::numeric_limits<double>::max();
            for (int c = 0; c < centres.size(); ++c) {
                const double d = squared(points[i], centres[c]);
                if (d < best) {
                    best = d;
                    nearest = c;
                }
            }
            if (assigned[i] != nearest) {
                assigned[i] = nearest;
                changed = true;
            }
        }
        if (!changed) {
            break;
        }
        QList<colour::Lab> sums(centres.size());
        QList<qsizetype> counts(centres.size(), 0);
        for (qsizetype i = 0; i < n; ++i) {
            colour::Lab& s = sums[assigned[i]];
            s.L += points[i].L;
            s.a += points[i].a;
            s.b += points[i].b;
            ++counts[assigned[i]];
        }
        for (int c = 0; c < centres.size(); ++c) {
            if (counts[c] > 0) {
                centres[c] = {sums[c].L / counts[c], sums[c].a / counts[c], sums[c].b / counts[c]};
            }
        }
    }
    QList<qsizetype> counts(centres.size(), 0);
    for (qsizetype i = 0; i < n; ++i) {
        ++counts[assigned[i]];
    }
    QList<MainColor> entries;
    for (int c = 0; c < centres.size(); ++c) {
        if (counts[c] > 0) {
            entries.append({colour::fromLab(centres[c]), static_cast<double>(counts[c]) / static_cast<double>(n)});
        }
    }
    const auto byShare = [](const MainColor& x, const MainColor& y) { return x.share > y.share; };
    std::stable_sort(entries.begin(), entries.end(), byShare);
    QList<MainColor> kept;
    for (const MainColor& entry : std::as_const(entries)) {
        bool merged = false;
        for (MainColor& other : kept) {
            if (colour::deltaE2000(colour::toLab(entry.color), colour::toLab(other.color)) < 5) {
                other.share += entry.share;
                merged = true;
                break;
            }
        }
        if (!merged) {
            kept.append(entry);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), byShare);
    return kept;
}

QImage readPictureForColours(const QString& path, QString& error) {
    const QFileInfo file(path);
    if (!file.isFile()) {
        error = QStringLiteral("%1: the picture can't be read").arg(path);
        return {};
    }
    if (file.size() > kLargestPictureFile) {
        error = QStringLiteral("%1: the picture is larger than 20 MiB").arg(path);
        return {};
    }
    QImageReader reader(path);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > kLargestSide || full.height() > kLargestSide)) {
        reader.setScaledSize(full.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio));
    }
    const QImage picture = reader.read();
    if (picture.isNull()) {
        error = QStringLiteral("%1: the picture can't be read (%2)").arg(path, reader.errorString());
    }
    return picture;
}

}  // namespace tandra::palette

// One chat row laid out by the chat dock's painter at 300 pixels: a message that is one unbroken
// word, beside a message of as many characters in ordinary words. The time per character stays
// the same as the word grows (the complexity fit is linear). Beside them, the word laid out as
// rich text with no break in it, as rows were before: each line looks for the word's end, and
// the fit is quadratic.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>

#include "chat/chat_delegate.h"

namespace {

using namespace tandra::chat;

QJsonObject message(const QString& text) {
    return {{"eid", 1},
            {"kind", "message"},
            {"platform", "twitch"},
            {"text", text},
            {"author", QJsonObject{{"login", "ann"}, {"display", "Ann"}}}};
}

void layOut(benchmark::State& state, const QString& text) {
    const QJsonObject row = message(text);
    ChatDelegate delegate;
    for (auto _ : state) {
        delegate.clearCache();  // a fresh layout each time, as a new row gets
        benchmark::DoNotOptimize(delegate.rowHeight(row, 300));
    }
    state.SetComplexityN(state.range(0));
    state.counters["characters"] = double(text.size());
}

void BM_UnbrokenWordRow(benchmark::State& state) {
    layOut(state, QString(qsizetype(state.range(0)), QLatin1Char('w')));
}
BENCHMARK(BM_UnbrokenWordRow)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 18)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_WordsRow(benchmark::State& state) {
    layOut(state, QStringLiteral("words ").repeated(state.range(0) / 6));
}
BENCHMARK(BM_WordsRow)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 18)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_UnbrokenWordWithoutBreaks(benchmark::State& state) {
    const QString word(qsizetype(state.range(0)), QLatin1Char('w'));
    QFont font = QApplication::font();
    font.setPixelSize(13);
    for (auto _ : state) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setHtml(word.toHtmlEscaped());
        document.setTextWidth(288);
        benchmark::DoNotOptimize(document.size().height());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UnbrokenWordWithoutBreaks)
    ->RangeMultiplier(2)
    ->Range(1 << 12, 1 << 15)
    ->Complexity(benchmark::oNSquared)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The export of a Save, from typed text to KTD file image: glyph layout, the generator's SVG document,
// its rewrite into the engine's SVG text, and the engine's conversion; each step alone and all of
// them together, for 50 characters at 72 pt and at 999 pt. The layout's yardstick outlines the text
// once as a whole and each character alone once, as QPainterPath::addText does it. Runs under the offscreen platform unless
// QT_QPA_PLATFORM says otherwise; the font is DejaVu Sans as the system's font configuration finds it.
#include "GlyphLayout.h"
#include "SaveRoad.h"
#include "ktd/KtdEngine.h"
#include "BenchRun.h"

#include <QApplication>
#include <QBrush>
#include <QPen>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kText = QStringLiteral("The quick brown fox jumps over the lazy dog 123456"); // 50

QFont benchFont(int pointSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(pointSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

struct Laid {
    QList<QPainterPath> paths;
    double width = 0;
    double height = 0;
};

Laid layOut(int pointSize)
{
    Laid laid;
    laid.paths = layoutGlyphPaths(benchFont(pointSize), kText, false, laid.height, laid.width);
    return laid;
}

QByteArray svgText(const Laid &laid)
{
    QPen pen;
    QBrush brush;
    setExportTools(pen, brush);
    const QByteArray document =
        glyphDocument(laid.paths, svgCanvasSize(laid.paths, laid.width, laid.height), "bench.ktd", pen, brush);
    QByteArray text;
    rewriteForEngine(document, text);
    return text;
}

uint64_t convert(const QByteArray &text, unsigned char *image)
{
    return CreateKTDData(text.constData(), static_cast<uint64_t>(text.size()), image, KtdImageCapacity, "bench", 5);
}

void BM_Layout(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(layOut(int(state.range(0))).paths.size());
}

void BM_LayoutReference(benchmark::State &state)
{
    const QFont font = fontAt72Dpi(benchFont(int(state.range(0))));
    for (auto _ : state) {
        QPainterPath whole;
        whole.addText(0, 0, font, kText);
        benchmark::DoNotOptimize(whole.elementCount());
        for (const QChar character : kText) {
            QPainterPath alone;
            alone.addText(0, 0, font, QString(character));
            benchmark::DoNotOptimize(alone.elementCount());
        }
    }
}

void BM_SvgText(benchmark::State &state)
{
    const Laid laid = layOut(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(svgText(laid).size());
}

void BM_Engine(benchmark::State &state)
{
    const QByteArray text = svgText(layOut(static_cast<int>(state.range(0))));
    std::unique_ptr<unsigned char[]> image(new unsigned char[KtdImageCapacity]);
    uint64_t size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = convert(text, image.get()));
    if (size == 0)
        state.SkipWithError("the conversion failed");
    state.counters["svg_bytes"] = static_cast<double>(text.size());
    state.counters["ktd_bytes"] = static_cast<double>(size);
}

void BM_Export(benchmark::State &state)
{
    std::unique_ptr<unsigned char[]> image(new unsigned char[KtdImageCapacity]);
    uint64_t size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = convert(svgText(layOut(static_cast<int>(state.range(0)))), image.get()));
    if (size == 0)
        state.SkipWithError("the conversion failed");
}

BENCHMARK(BM_Layout)->Arg(72)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutReference)->Arg(72)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgText)->Arg(72)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine)->Arg(72)->Arg(999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(72)->Arg(999)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
    return runBenchmarks(argc, argv);
}

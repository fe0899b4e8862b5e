// The export of a Save, from typed text to KTD file image: glyph layout, the generator's SVG document,
// its rewrite into the engine's SVG text, and the engine's conversion; each step alone and all of
// them together, for 50 characters at 72 pt and at 999 pt. The layout's yardstick outlines the text
// once as a whole and each character alone once, as QPainterPath::addText does it; BM_LayoutOverToolkit
// times both in each iteration and reports the layout's time over the yardstick's as "ratio". Runs
// under the offscreen platform unless QT_QPA_PLATFORM says otherwise; the font is DejaVu Sans as the
// system's font configuration finds it.
#include "GlyphLayout.h"
#include "SaveRoad.h"
#include "ktd/KtdEngine.h"
#include "BenchRun.h"

#include <QApplication>
#include <QBrush>
#include <QPen>

#include <benchmark/benchmark.h>

#include <chrono>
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

// The layout as the window asks for it, at its first spacing (0 points).
Laid layOut(int pointSize)
{
    Laid laid;
    laid.paths = layoutGlyphPaths(benchFont(pointSize), 0, kText, false, laid.height, laid.width);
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

// The toolkit's own outlining of the text: once whole and each character alone once.
void outlineWithToolkit(const QFont &font72)
{
    QPainterPath whole;
    whole.addText(0, 0, font72, kText);
    benchmark::DoNotOptimize(whole.elementCount());
    for (const QChar character : kText) {
        QPainterPath alone;
        alone.addText(0, 0, font72, QString(character));
        benchmark::DoNotOptimize(alone.elementCount());
    }
}

void BM_LayoutReference(benchmark::State &state)
{
    const QFont font = fontAt72Dpi(benchFont(int(state.range(0))));
    for (auto _ : state)
        outlineWithToolkit(font);
}

// The layout and its yardstick in turn, timed apart in the same iterations, so that the machine's
// load weighs on both alike: "ratio" is the layout's time over the toolkit's.
void BM_LayoutOverToolkit(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int pointSize = int(state.range(0));
    const QFont font = fontAt72Dpi(benchFont(pointSize));
    Clock::duration layout{}, toolkit{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(layOut(pointSize).paths.size());
        const Clock::time_point laid = Clock::now();
        outlineWithToolkit(font);
        const Clock::time_point outlined = Clock::now();
        layout += laid - start;
        toolkit += outlined - laid;
    }
    state.counters["ratio"] = toolkit.count() > 0 ? double(layout.count()) / double(toolkit.count()) : 0;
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
BENCHMARK(BM_LayoutOverToolkit)->Arg(72)->Arg(999)->Unit(benchmark::kMillisecond);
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

// CreateKTDData on SVG texts shaped like the application's: one word, 50 characters, and 300 glyph paths
// (the piece limit); and on hostile texts built here, whose time must stay bounded: elements with
// thousands of attributes (refused at their 129th), groups nested a million deep, style texts of short
// comments, class look-ups by the thousand, class names of 100 KB, rules by the ten thousand, cascades
// of classed groups, and uses re-reading long texts, heavy targets or fanning out. Reports bytes of SVG
// text per second.
//
// Beside it, where the toolkit is built, the yardstick: QSvgRenderer loading the same texts (reading the
// XML and turning every path into a painter path), so that the two times come from one run. For
// interleaved rounds: --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true.
#include "ktd/KtdEngine.h"

#include "HostileSvg.h"
#include "BenchRun.h"

#include <benchmark/benchmark.h>

#ifdef BENCH_WITH_QTSVG
#include <QByteArray>
#include <QGuiApplication>
#include <QSvgRenderer>
#endif

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// A fixture of the tests, or a text of the benchmarks' own (data/, outside the conversion goldens' corpus).
std::string readFixture(const char *name)
{
    const std::string own = std::string(BENCH_DATA_DIR) + "/" + name;
    std::ifstream in(std::ifstream(own).good() ? own : std::string(BENCH_FIXTURE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// mustConvert: a text the engine must turn into a file (the hostile texts are timed whatever they give).
void convertText(benchmark::State &state, const std::string &svg, bool mustConvert)
{
    if (svg.empty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    std::unique_ptr<unsigned char[]> out(new unsigned char[KtdImageCapacity]);
    SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
    uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = CreateKTDData(svg.data(), svg.size(), out.get(), KtdImageCapacity, "TTF0001", 7);
        benchmark::DoNotOptimize(bytes);
    }
    if (mustConvert && bytes == 0)
        state.SkipWithError("conversion failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(svg.size()));
    state.counters["ktd_bytes"] = static_cast<double>(bytes);
}

void convert(benchmark::State &state, const char *fixture) { convertText(state, readFixture(fixture), true); }

void convertHostile(benchmark::State &state, std::string (*build)()) { convertText(state, build(), false); }

#ifdef BENCH_WITH_QTSVG
void qtSvgLoad(benchmark::State &state, const char *fixture)
{
    const std::string svg = readFixture(fixture);
    const QByteArray text(svg.data(), static_cast<int>(svg.size()));
    bool valid = false;
    for (auto _ : state) {
        QSvgRenderer renderer;
        valid = renderer.load(text);
        benchmark::DoNotOptimize(valid);
    }
    if (!valid)
        state.SkipWithError("QSvgRenderer refused the text");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(svg.size()));
}
#endif

std::string commentRule186KbOneClass() { return hostilesvg::commentRuleThroughRepeatedClass(186000, 1); }
std::string commentRule186KbClassListed360Times() { return hostilesvg::commentRuleThroughRepeatedClass(186000, 360); }
std::string oneRectOf250KbCommentStyle() { return hostilesvg::rectsStyledWithComments(1, 250000); }
std::string fourRectsOf250KbCommentStyle() { return hostilesvg::rectsStyledWithComments(4, 250000); }

} // namespace

BENCHMARK_CAPTURE(convert, app_word, "app_word.svg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(convert, app_text_50, "app_text_50.svg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(convert, glyphs_300, "glyphs_300.svg")->Unit(benchmark::kMicrosecond);
#ifdef BENCH_WITH_QTSVG
BENCHMARK_CAPTURE(qtSvgLoad, app_word, "app_word.svg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(qtSvgLoad, app_text_50, "app_text_50.svg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(qtSvgLoad, glyphs_300, "glyphs_300.svg")->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK_CAPTURE(convertHostile, desc_4500_attributes_280_class_rects, hostilesvg::descAheadOfClassRects)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, rect_100000_attributes, hostilesvg::rectOfManyAttributes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, groups_nested_1000000_deep, hostilesvg::deeplyNestedGroups)
    ->Unit(benchmark::kMillisecond);
// The use passes: the whole text re-read by every use, or the target's subtree alone.
BENCHMARK_CAPTURE(convertHostile, uses_200_behind_100KB_comment, hostilesvg::usesBehindAComment)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, uses_299_behind_65KB_of_128_attributes, hostilesvg::usesBehindManyAttributes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, uses_299_of_65KB_group_of_128_attributes, hostilesvg::usesOfAGroupOfManyAttributes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, uses_fanning_out_4_to_the_10, hostilesvg::usesFanningOut)->Unit(benchmark::kMillisecond);

// Style comments and class look-ups. The first three, the class rule and the comment styles, measure the
// comment removal; the last two the class look-ups (one class, many elements; many classes, one element).
BENCHMARK_CAPTURE(convertHostile, comment_rule_186kb_one_class, commentRule186KbOneClass)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, comment_rule_186kb_class_listed_360_times, commentRule186KbClassListed360Times)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, one_rect_250kb_comment_style, oneRectOf250KbCommentStyle)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, four_rects_250kb_comment_style, fourRectsOf250KbCommentStyle)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, class_rects_250_behind_310kb, hostilesvg::classRectsBehindManyElements)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, rect_of_15000_distinct_classes, hostilesvg::rectOfManyDistinctClasses)
    ->Unit(benchmark::kMillisecond);
// The style sheet's look-ups: two class names of 100 KB beside a class list of 50,000 names, read once
// or by ten uses; 10,000 rules of one class named 50,000 times by one element of 50 uses; a cascade of
// 1,000 classed groups over 2,000 rects of 20 classes each.
BENCHMARK_CAPTURE(convertHostile, long_class_names_rect_of_50000_names, hostilesvg::longClassNamesAndARectOfManyNames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, long_class_names_rect_of_50000_names_10_uses,
                  hostilesvg::longClassNamesAndARectOfManyNamesUsedTenTimes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, rules_10000_of_one_class_50_uses, hostilesvg::manyRulesOfOneClassThroughManyUses)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertHostile, cascade_of_1000_classed_groups, hostilesvg::deepCascadeOfClassedGroups)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
#ifdef BENCH_WITH_QTSVG
    // The renderer wants an application object; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#endif
    return runBenchmarks(argc, argv);
}

// CreateKTDData on SVG texts shaped like the application's: 50 characters, and 300 glyph paths (the
// piece limit). Reports bytes of SVG text per second.
#include "ktd/KtdEngine.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string readFixture(const char *name)
{
    std::ifstream in(std::string(BENCH_FIXTURE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void convert(benchmark::State &state, const char *fixture)
{
    const std::string svg = readFixture(fixture);
    if (svg.empty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    constexpr uint64_t kOut = 0x1400000;
    std::unique_ptr<unsigned char[]> out(new unsigned char[kOut]);
    SetParameters(400000001, "1TTF", 100);
    uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = CreateKTDData(svg.data(), svg.size(), out.get(), kOut, "TTF0001", 7);
        benchmark::DoNotOptimize(bytes);
    }
    if (bytes == 0)
        state.SkipWithError("conversion failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(svg.size()));
    state.counters["ktd_bytes"] = static_cast<double>(bytes);
}

} // namespace

BENCHMARK_CAPTURE(convert, app_text_50, "app_text_50.svg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(convert, glyphs_300, "glyphs_300.svg")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

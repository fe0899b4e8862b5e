// The benchmarks' common ending of main(): Google Benchmark's own, after the caller has set up what its
// benchmarks need (an application object, the engine's identity).
#pragma once

#include <benchmark/benchmark.h>

inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// SPDX-License-Identifier: GPL-2.0-or-later
// The entry point of the benchmarks binary; every bench/*.cpp adds its cases.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();

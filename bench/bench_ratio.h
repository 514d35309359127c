// bench_ratio.h — bounds stated as a ratio to another figure of the same run: each benchmark
// times its own calls and keeps its mean per call by name and size, and a later one at the same
// size shows its mean over that one's ("x_<name>") and says in its label whether it is within the
// bound. Both figures come from one run on one machine, so the bound holds however fast it is.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

namespace benchratio {

// Mean seconds per call, by benchmark name and size, as measured in this run.
inline std::map<std::pair<std::string, long>, double>& means() {
    static std::map<std::pair<std::string, long>, double> m;
    return m;
}

struct NothingToPrepare {
    void operator()() const {}
};

// Runs `prepare` (untimed, when given) and `op` (timed) once per iteration; keeps op's mean as
// `name` at the benchmark's first argument.
template <class Op, class Prepare = NothingToPrepare>
void timeEach(benchmark::State& state, const std::string& name, Op&& op, Prepare&& prepare = {}) {
    double total = 0;
    for (auto _ : state) {
        if constexpr (!std::is_same_v<std::decay_t<Prepare>, NothingToPrepare>) {
            state.PauseTiming();
            prepare();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        op();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (state.iterations() > 0)
        means()[{name, static_cast<long>(state.range(0))}] = total / static_cast<double>(state.iterations());
}

// Shows `name`'s mean over `base`'s mean at size `baseSize` as counter "x_<base>", and labels the
// result with the bound `limit` (when `bounded`): "within 3x StoreLoad" or "OVER 3x StoreLoad".
inline void boundByRatio(benchmark::State& state, const std::string& name, const std::string& base, long baseSize,
                         double limit, bool bounded = true) {
    const auto& m = means();
    const auto mine = m.find({name, static_cast<long>(state.range(0))});
    const auto theirs = m.find({base, baseSize});
    if (mine == m.end() || theirs == m.end() || theirs->second <= 0) {
        state.SetLabel("no " + base + " figure in this run");
        return;
    }
    const double ratio = mine->second / theirs->second;
    state.counters["x_" + base] = ratio;
    if (!bounded) return;
    char bound[32];
    std::snprintf(bound, sizeof bound, "%gx ", limit);
    state.SetLabel((ratio <= limit ? "within " : "OVER ") + std::string(bound) + base);
}

}  // namespace benchratio

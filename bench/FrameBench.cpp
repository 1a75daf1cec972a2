// One frame of 1,000 objects, each with an updating component and a running routine.
// Target: at most 0.2 µs per component update on the reference machine.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    int ticks = 0;
    void Update() override { angle += 1.5f; }
    engine::Routine Tick() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
};

void BM_FrameOf1000Objects(benchmark::State& state) {
    engine::Runtime::Reset();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* s = engine::GameObject::Create("Obj" + std::to_string(i))->AddComponent<Spinner>();
        s->StartCoroutine(s->Tick());
    }
    engine::Runtime::Step();  // starts
    for (auto _ : state) engine::Runtime::Step();
    state.counters["seconds_per_component_update"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
    engine::Runtime::Reset();
}
BENCHMARK(BM_FrameOf1000Objects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// How long the URL parser takes: every input of the web-platform-tests URL data parsed
// against its base, and the origin of every URL that parses. Both report nanoseconds per URL.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "conformance_data.h"
#include "url/url.h"

namespace {

struct Input {
    std::string text;
    std::optional<url::Url> base;
};

// The inputs whose base (if any) parses; the base is parsed once, outside the measurement.
const std::vector<Input>& conformance_inputs() {
    static const std::vector<Input> inputs = [] {
        std::vector<Input> result;
        for (const auto& test_case : url_test::read_conformance_cases("urltestdata.json")) {
            Input input{test_case.data.at("input").get<std::string>(), std::nullopt};
            const auto& base = test_case.data.at("base");
            if (base.is_string()) {
                auto parsed_base = url::parse(base.get<std::string>());
                if (!parsed_base) continue;
                input.base = parsed_base.value();
            }
            result.push_back(std::move(input));
        }
        return result;
    }();
    return inputs;
}

const std::vector<url::Url>& parsed_conformance_urls() {
    static const std::vector<url::Url> urls = [] {
        std::vector<url::Url> result;
        for (const Input& input : conformance_inputs()) {
            auto parsed = url::parse(input.text, input.base ? &*input.base : nullptr);
            if (parsed) result.push_back(parsed.value());
        }
        return result;
    }();
    return urls;
}

void report_per_url(benchmark::State& state, std::size_t count) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    state.counters["urls"] = static_cast<double>(count);
    // Seconds per URL; the console shows it with its unit prefix (n for nanoseconds).
    state.counters["per_url"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void parse_conformance_inputs(benchmark::State& state) {
    const auto& inputs = conformance_inputs();
    for (auto _ : state) {
        for (const Input& input : inputs) {
            auto parsed = url::parse(input.text, input.base ? &*input.base : nullptr);
            benchmark::DoNotOptimize(parsed);
        }
    }
    report_per_url(state, inputs.size());
}
BENCHMARK(parse_conformance_inputs);

void origin_of_conformance_urls(benchmark::State& state) {
    const auto& urls = parsed_conformance_urls();
    for (auto _ : state) {
        for (const url::Url& parsed : urls) {
            auto origin = url::origin_of(parsed);
            benchmark::DoNotOptimize(origin);
        }
    }
    report_per_url(state, urls.size());
}
BENCHMARK(origin_of_conformance_urls);

// What the navigation filter does for each navigation: read the target and take its origin.
void parse_and_origin_of_service_url(benchmark::State& state) {
    for (auto _ : state) {
        auto parsed = url::parse("http://127.0.0.1:47113/presenter/index.html?session=4#live");
        auto origin = url::origin_of(*parsed);
        benchmark::DoNotOptimize(origin);
    }
    report_per_url(state, 1);
}
BENCHMARK(parse_and_origin_of_service_url);

}  // namespace

BENCHMARK_MAIN();

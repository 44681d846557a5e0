#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace url_test {

// One case of a web-platform-tests data file, with its place in the file for naming.
struct ConformanceCase {
    std::size_t index;
    nlohmann::json data;
};

// The cases (objects, not the comment strings) of a file in the conformance folder; none
// when the file cannot be read, which the suites report as a failure of their own.
std::vector<ConformanceCase> read_conformance_cases(const std::string& file_name);

}  // namespace url_test

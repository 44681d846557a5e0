#include "conformance_data.h"

#include <fstream>

namespace url_test {

std::vector<ConformanceCase> read_conformance_cases(const std::string& file_name) {
    std::ifstream file(std::string(URL_CONFORMANCE_DIR) + "/" + file_name);
    auto document = nlohmann::json::parse(file, nullptr, false);
    std::vector<ConformanceCase> cases;
    if (!document.is_array()) return cases;
    for (auto& entry : document) {
        if (entry.is_object()) cases.push_back({cases.size(), std::move(entry)});
    }
    return cases;
}

}  // namespace url_test

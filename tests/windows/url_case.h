#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

// One row of a table of URLs and the yes-or-no answer a rule gives for each.
struct UrlCase {
    const char* target;
    bool expected;
};

// Names the row by its URL and answer in test listings and failure messages; without it the
// row is shown as the raw bytes of its pointer, which change from run to run.
inline void PrintTo(const UrlCase& row, std::ostream* out) {
    *out << testing::PrintToString(row.target) << " -> " << (row.expected ? "yes" : "no");
}

// Readable test names: the row's index and the URL's letters and digits.
inline std::string url_case_name(const testing::TestParamInfo<UrlCase>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.target; *c; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

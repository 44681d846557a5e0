#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// One row of a table of URLs and the yes-or-no answer a rule gives for each.
struct UrlCase {
    const char* target;
    bool expected;
};

// Readable test names: the row's index and the URL's letters and digits.
inline std::string url_case_name(const testing::TestParamInfo<UrlCase>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.target; *c; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

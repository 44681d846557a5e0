// The parser against the web-platform-tests URL data: urltestdata.json (every component,
// the origin where given, and the failures) and toascii.json (domains to ASCII).

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "conformance_data.h"
#include "url/url.h"

namespace {

using url_test::ConformanceCase;

// Our origin rule reads the URL inside a blob URL whatever its scheme; the URL Standard
// makes these opaque. They are checked against our value.
const std::map<std::string, std::string> intended_blob_origins = {
    {"blob:ftp://host/path", "ftp://host"},
    {"blob:ws://example.org/", "ws://example.org"},
    {"blob:wss://example.org/", "wss://example.org"},
    {"blob:blob:https://example.org/", "https://example.org"},
};

// Debian 12's ICU 72 carries the UTS #46 mapping table of Unicode 15.0. Unicode 15.1 made
// these code points valid or ignored (they had been disallowed) and mapped U+1E9E to ß
// instead of "ss"; the data expects the newer table.
const std::map<std::string, std::string> toascii_skips = {
    {"look\u180Eout.net", "U+180E is ignored since Unicode 15.1"},
    {"look\u206Bout.net", "U+206B is ignored since Unicode 15.1"},
    {"\u04C0.com", "U+04C0 is mapped to U+04CF since Unicode 15.1"},
    {"\U0002F868.com", "U+2F868 is mapped to U+36FC since Unicode 15.1"},
    {"\u2183.com", "U+2183 is mapped to U+2184 since Unicode 15.1"},
    {"\u1E9E.com", "U+1E9E is mapped to U+00DF since Unicode 15.1"},
    {"\u1E9E.foo.com", "U+1E9E is mapped to U+00DF since Unicode 15.1"},
};

const std::vector<ConformanceCase>& url_cases() {
    static const auto cases = url_test::read_conformance_cases("urltestdata.json");
    return cases;
}

const std::vector<ConformanceCase>& toascii_cases() {
    static const auto cases = url_test::read_conformance_cases("toascii.json");
    return cases;
}

struct Tally {
    int url_cases = 0;
    int intended_differences = 0;
    int toascii_cases = 0;
    int toascii_skipped = 0;
};
Tally tally;

class TallyReport : public testing::Environment {
public:
    void TearDown() override {
        std::cout << "urltestdata.json: " << tally.url_cases << " cases run, "
                  << tally.intended_differences
                  << " of them with an intended origin difference; toascii.json: "
                  << tally.toascii_cases << " cases run, " << tally.toascii_skipped << " skipped\n";
    }
};
const auto* const tally_report = testing::AddGlobalTestEnvironment(new TallyReport);

std::string case_name(const testing::TestParamInfo<ConformanceCase>& info) {
    return "case_" + std::to_string(info.param.index);
}

std::optional<std::string> string_or_null(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    return std::nullopt;
}

using Getter = std::string (url::Url::*)() const;
const std::pair<const char*, Getter> components[] = {
    {"href", &url::Url::href},         {"protocol", &url::Url::protocol},
    {"username", &url::Url::username}, {"password", &url::Url::password},
    {"host", &url::Url::host},         {"hostname", &url::Url::hostname},
    {"port", &url::Url::port},         {"pathname", &url::Url::pathname},
    {"search", &url::Url::search},     {"hash", &url::Url::hash},
};

}  // namespace

namespace url_test {

// Shows the case's input and base in failure messages instead of the whole JSON object.
void PrintTo(const ConformanceCase& test_case, std::ostream* out) {
    *out << test_case.data.value("input", "") << " (base "
         << test_case.data.value("base", nlohmann::json()).dump() << ")";
}

}  // namespace url_test

namespace {

TEST(ConformanceData, FilesAreRead) {
    EXPECT_GT(url_cases().size(), 800u) << "urltestdata.json missing from " << URL_CONFORMANCE_DIR;
    EXPECT_GT(toascii_cases().size(), 80u) << "toascii.json missing from " << URL_CONFORMANCE_DIR;
}

class UrlTestData : public testing::TestWithParam<ConformanceCase> {};

TEST_P(UrlTestData, ParsesAsTheUrlStandardSays) {
    const nlohmann::json& expected = GetParam().data;
    const std::string input = expected.at("input");
    const bool expect_failure = expected.value("failure", false);
    ++tally.url_cases;

    std::optional<url::Url> base;
    if (auto base_text = string_or_null(expected.at("base"))) {
        auto parsed_base = url::parse(*base_text);
        // A base that does not parse makes the whole parse fail.
        if (!parsed_base) {
            EXPECT_TRUE(expect_failure) << "the base does not parse: " << *base_text;
            return;
        }
        base = parsed_base.value();
    }

    auto parsed = url::parse(input, base ? &*base : nullptr);
    if (expect_failure) {
        EXPECT_FALSE(parsed.ok()) << "parsed as " << parsed->href();
        return;
    }
    ASSERT_TRUE(parsed.ok()) << "failed to parse";
    for (const auto& [name, getter] : components) {
        EXPECT_EQ(((*parsed).*getter)(), expected.at(name).get<std::string>()) << name;
    }
    if (!expected.contains("origin")) return;
    auto intended = intended_blob_origins.find(input);
    if (intended != intended_blob_origins.end()) {
        ++tally.intended_differences;
        EXPECT_EQ(url::origin_of(*parsed), intended->second) << "our blob origin rule";
    } else {
        EXPECT_EQ(url::origin_of(*parsed), expected["origin"].get<std::string>()) << "origin";
    }
}

INSTANTIATE_TEST_SUITE_P(UrlTestData, UrlTestData, testing::ValuesIn(url_cases()), case_name);

// Each domain is read as the host of an https URL, as the web-platform-tests harness does.
class ToAsciiData : public testing::TestWithParam<ConformanceCase> {};

TEST_P(ToAsciiData, HostBecomesItsAsciiForm) {
    const nlohmann::json& expected = GetParam().data;
    const std::string input = expected.at("input");
    if (auto skip = toascii_skips.find(input); skip != toascii_skips.end()) {
        ++tally.toascii_skipped;
        GTEST_SKIP() << "ICU 72 predates the case: " << skip->second;
    }
    ++tally.toascii_cases;
    auto parsed = url::parse("https://" + input + "/x");
    auto output = string_or_null(expected.at("output"));
    if (!output) {
        EXPECT_FALSE(parsed.ok()) << "parsed as " << parsed->href();
        return;
    }
    ASSERT_TRUE(parsed.ok()) << "failed to parse";
    EXPECT_EQ(parsed->host(), *output);
    EXPECT_EQ(parsed->hostname(), *output);
    EXPECT_EQ(parsed->pathname(), "/x");
    EXPECT_EQ(parsed->href(), "https://" + *output + "/x");
}

INSTANTIATE_TEST_SUITE_P(ToAsciiData, ToAsciiData, testing::ValuesIn(toascii_cases()), case_name);

}  // namespace

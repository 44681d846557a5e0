#include "windows/download_policy.h"

#include <gtest/gtest.h>

#include "windows/service_address.h"

#include "url_case.h"

namespace {

using Case = UrlCase;

std::optional<shell::SaveAsRequest> answer(const char* source, const char* suggested_name) {
    const windows::DownloadPolicy policy(windows::service_address(5173)->origin);
    return policy(shell::DownloadRequest{url::parse(source).value(), suggested_name});
}

class DownloadPolicyTest : public testing::TestWithParam<Case> {};

TEST_P(DownloadPolicyTest, OffersADialogForFilesOfTheServiceOriginOnly) {
    EXPECT_EQ(answer(GetParam().target, "captions.srt").has_value(), GetParam().expected)
        << GetParam().target;
}

INSTANTIATE_TEST_SUITE_P(ServiceOnPort5173, DownloadPolicyTest,
                         testing::Values(Case{"http://127.0.0.1:5173/export/captions.srt", true},
                                         Case{"http://127.0.0.1:5173/export?format=vtt", true},
                                         Case{"blob:http://127.0.0.1:5173/9f0c1e2a", true},
                                         Case{"http://localhost:5173/export", false},
                                         Case{"http://127.0.0.1:5174/export", false},
                                         Case{"https://127.0.0.1:5173/export", false},
                                         Case{"blob:http://127.0.0.1:5174/9f0c1e2a", false},
                                         Case{"blob:null/9f0c1e2a", false},
                                         Case{"data:text/plain,captions", false},
                                         Case{"file:///home/u/captions.srt", false},
                                         Case{"https://github.com/orvanta/captions.srt", false}),
                         url_case_name);

TEST(DownloadPolicyNameTest, OffersTheSuggestedNameMadeSafe) {
    EXPECT_EQ(answer("http://127.0.0.1:5173/x", "captions.srt")->name(), "captions.srt");
    EXPECT_EQ(answer("http://127.0.0.1:5173/x", "../.bashrc")->name(), "_.bashrc");
    EXPECT_EQ(answer("http://127.0.0.1:5173/x", "")->name(), "download");
}

}  // namespace

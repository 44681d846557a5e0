#include "shell/webkitgtk/page_load_failures.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

struct ErrorCase {
    const char* name;
    GQuark domain;
    int code;
    shell::LoadEnd end;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& error) {
    return out << error.name;
}

class LoadEndTest : public testing::TestWithParam<ErrorCase> {};

// Only WebKit's own cancel is a stop someone asked for; a cancel from GIO is the network
// session dropping the load (its proxy settings changed while a restarted service's requests
// were held), and such a page must be loaded again.
TEST_P(LoadEndTest, OnlyWebKitsOwnCancelIsAStopSomeoneAskedFor) {
    const ErrorCase& error = GetParam();
    std::unique_ptr<GError, decltype(&g_error_free)> reported(
        g_error_new_literal(error.domain, error.code, error.name), g_error_free);
    EXPECT_EQ(shell::webkitgtk::load_end_of(reported.get()), error.end);
}

INSTANTIATE_TEST_SUITE_P(
    WebKitAndGioErrors, LoadEndTest,
    testing::Values(ErrorCase{"webkit_cancel", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED,
                              shell::LoadEnd::cancelled},
                    ErrorCase{"webkit_network_failure", WEBKIT_NETWORK_ERROR,
                              WEBKIT_NETWORK_ERROR_FAILED, shell::LoadEnd::not_fetched},
                    ErrorCase{"gio_connection_refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED,
                              shell::LoadEnd::not_fetched},
                    ErrorCase{"gio_cancel_from_the_session", G_IO_ERROR, G_IO_ERROR_CANCELLED,
                              shell::LoadEnd::not_fetched},
                    ErrorCase{"became_a_download", WEBKIT_POLICY_ERROR,
                              WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
                              shell::LoadEnd::stopped_by_policy}),
    [](const testing::TestParamInfo<ErrorCase>& row) { return std::string(row.param.name); });

}  // namespace

#include "app/failure_report.h"

#include <string>

#include "base/stderr_line.h"
#include "manifest/manifest.h"

namespace app {

void write_error_line(std::string_view prefix, const base::Error& error) {
    base::write_stderr_line(std::string(prefix).append(error.text()));
}

void write_notice_line(std::string_view text) {
    base::write_stderr_line(
        std::string(manifest::context().message_name).append(": ").append(text));
}

}  // namespace app

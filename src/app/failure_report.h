#pragma once

#include <string_view>

#include "base/error.h"

namespace app {

// The one text of both failure dialogs. It never carries the error's own text, which
// reaches only standard error.
inline constexpr std::string_view failure_dialog_text =
    "Corvel preview could not start. Check that another Corvel preview is not open, then try "
    "again. If this continues, download the installer again.";

inline constexpr std::string_view startup_failed_prefix = "Corvel preview startup failed: ";
inline constexpr std::string_view could_not_start_prefix = "Corvel preview could not start: ";

// Writes the prefix, the error's text and a line feed to standard error in one piece.
void write_error_line(std::string_view prefix, const base::Error& error);

// Writes what the running program has to tell, "Corvel preview: TEXT" (the name the manifest
// gives its lines), as one line on standard error.
void write_notice_line(std::string_view text);

}  // namespace app

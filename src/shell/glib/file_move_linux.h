#pragma once

#include <filesystem>

#include "base/result.h"

namespace shell::glib {

// Renames `from` to `to` in one step, so `to` never holds part of a file. Without
// `may_replace` a file that has appeared at `to` meanwhile is kept and the move fails.
base::Status move_into_place(const std::filesystem::path& from, const std::filesystem::path& to,
                             bool may_replace);

}  // namespace shell::glib

#pragma once

#include "base/result.h"

namespace shell {

// Renames `from` in the folder open at `from_folder` to `to` in the folder open at
// `to_folder`, in one step, so `to` never holds part of a file; neither name's link is
// followed. Without `may_replace` whatever has appeared at `to` meanwhile is kept and the
// move fails.
base::Status move_into_place(int from_folder, const char* from, int to_folder, const char* to,
                             bool may_replace);

}  // namespace shell

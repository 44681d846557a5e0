#include "base/error.h"

#include <cstring>

namespace base {

Error os_error(int error_number) {
    return Error(std::strerror(error_number));
}

}  // namespace base

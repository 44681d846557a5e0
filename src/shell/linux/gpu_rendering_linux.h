#pragma once

namespace shell::os {

// Whether the machine offers a GPU to render with: a DRM render node, which WebKit's
// accelerated compositing draws through. Without one it composites in software.
bool gpu_rendering_available();

}  // namespace shell::os

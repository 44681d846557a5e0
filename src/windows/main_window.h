#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "shell/app.h"
#include "windows/service_address.h"

namespace windows {

// Closing the window of this label quits the application.
constexpr std::string_view main_window_label = "main";

// Marks every top-level page of the main window, from its first script on, as running
// inside the desktop edition. The version is written into the text on purpose: it names
// the edition the page talks to, and a new version changes it together with the manifest.
constexpr std::string_view edition_marker_script =
    "Object.defineProperty(window,'__OV_DESKTOP_EDITION__',{value:Object.freeze({edition:"
    "'corvel',version:'0.1.3'}),writable:false,configurable:false});";

// Opens the main window on the service. The program keeps no handle to it: the shell keeps
// it open and finds it again by its label.
base::Status open_main_window(shell::App& app, ServiceAddress service);

}  // namespace windows

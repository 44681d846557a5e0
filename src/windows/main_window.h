#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/app.h"
#include "windows/service_address.h"

namespace windows {

// Closing the window of this label quits the application.
constexpr std::string_view main_window_label = "main";

// Marks every top-level page of the main window, from its first script on, as running
// inside the desktop edition, with the manifest's version: it names the edition the page
// talks to.
std::string edition_marker_script();

// Opens the main window on the service. The program keeps no handle to it: the shell keeps
// it open and finds it again by its label.
base::Status open_main_window(shell::App& app, ServiceAddress service);

}  // namespace windows

#include "shell/gtk4/default_icon.h"

#include <gtk/gtk.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "shell/glib/gobject_ref.h"

namespace shell::gtk4 {
namespace {

using Bytes = std::unique_ptr<GBytes, decltype(&g_bytes_unref)>;

// The user's runtime folder is private, lives as long as the session, and the file is written
// under the same name on every start, so nothing piles up.
std::filesystem::path icon_folder(const Context& context) {
    return std::filesystem::path(g_get_user_runtime_dir()) / context.identifier / "icons";
}

base::Status write_file(const std::filesystem::path& path, GBytes* contents) {
    if (g_mkdir_with_parents(path.parent_path().c_str(), 0700) != 0) {
        return base::Error("cannot create " + path.parent_path().string());
    }
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(contents, &size));
    GError* error = nullptr;
    // Written beside and renamed over, so a copy starting meanwhile reads a whole image.
    if (!g_file_set_contents(path.c_str(), data, static_cast<gssize>(size), &error)) {
        base::Error failure(error->message);
        g_error_free(error);
        return failure;
    }
    return base::Ok{};
}

}  // namespace

base::Status set_default_window_icon(const Context& context, const std::string& name) {
    constexpr int bytes_per_pixel = 4;
    const int side = context.default_window_icon_size;
    const auto expected_bytes = static_cast<std::size_t>(side) * side * bytes_per_pixel;
    if (side <= 0 || context.default_window_icon.size() != expected_bytes) {
        return base::Error("the default window icon does not match its size");
    }
    Bytes pixels(
        g_bytes_new(context.default_window_icon.data(), context.default_window_icon.size()),
        g_bytes_unref);
    auto texture = glib::GObjectRef<GdkTexture>::adopt(gdk_memory_texture_new(
        side, side, GDK_MEMORY_R8G8B8A8, pixels.get(), static_cast<gsize>(side) * bytes_per_pixel));
    Bytes png(gdk_texture_save_to_png_bytes(texture.get()), g_bytes_unref);
    // Where the hicolor theme, which every theme falls back to, keeps application icons of
    // that size. GTK sets a window icon only from sizes a theme lists, so an image straight
    // in the search folder would be found but never shown.
    const std::filesystem::path folder = icon_folder(context);
    const std::string size_folder = std::to_string(side) + "x" + std::to_string(side);
    const auto file = folder / "hicolor" / size_folder / "apps" / (name + ".png");
    // A window without the program's icon still works: a runtime folder that is full or
    // read-only must not stop a presenter's start, so the windows then keep GTK's default.
    if (!write_file(file, png.get())) return base::Ok{};
    gtk_icon_theme_add_search_path(gtk_icon_theme_get_for_display(gdk_display_get_default()),
                                   folder.c_str());
    gtk_window_set_default_icon_name(name.c_str());
    return base::Ok{};
}

}  // namespace shell::gtk4

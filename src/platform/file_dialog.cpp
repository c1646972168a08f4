// The GTK 3 file chooser, with GTK loaded by dlopen at the first dialog: the program does not link
// GTK, so start-up time and memory stay free of it until a dialog is needed.
#include "platform/file_dialog.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace blockedit::platform {

namespace {

// Every GTK, GDK and GLib function used; the headers give their types, the library their code.
#define BLOCKEDIT_GTK_FUNCTIONS(X)                    \
    X(gtk_disable_setlocale)                          \
    X(gdk_set_allowed_backends)                       \
    X(gtk_init_check)                                 \
    X(gtk_file_chooser_dialog_new)                    \
    X(gtk_file_chooser_set_do_overwrite_confirmation) \
    X(gtk_file_chooser_get_filename)                  \
    X(gtk_window_set_modal)                           \
    X(gtk_window_present_with_time)                   \
    X(gtk_widget_realize)                             \
    X(gtk_widget_show)                                \
    X(gtk_widget_get_window)                          \
    X(gtk_widget_get_display)                         \
    X(gtk_widget_destroy)                             \
    X(gtk_dialog_run)                                 \
    X(gtk_events_pending)                             \
    X(gtk_main_iteration)                             \
    X(gdk_x11_window_foreign_new_for_display)         \
    X(gdk_x11_get_server_time)                        \
    X(gdk_window_set_transient_for)                   \
    X(gdk_display_flush)                              \
    X(g_object_unref)                                 \
    X(g_free)

struct Gtk {
#define BLOCKEDIT_DECLARE_POINTER(name) decltype(&::name) name = nullptr;
    BLOCKEDIT_GTK_FUNCTIONS(BLOCKEDIT_DECLARE_POINTER)
#undef BLOCKEDIT_DECLARE_POINTER
};

struct LoadedGtk {
    Gtk gtk;
    std::string failure;  // empty when GTK is loaded and connected to the display
};

// The library stays loaded for the rest of the run: GTK cannot be unloaded once initialised.
LoadedGtk loadGtk() {
    void* library = ::dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return {{}, std::string("GTK 3 could not be loaded: ") + ::dlerror()};

    Gtk gtk;
#define BLOCKEDIT_RESOLVE_POINTER(name)                                       \
    gtk.name = reinterpret_cast<decltype(gtk.name)>(::dlsym(library, #name)); \
    if (gtk.name == nullptr) return {{}, "the GTK 3 library has no function " #name};
    BLOCKEDIT_GTK_FUNCTIONS(BLOCKEDIT_RESOLVE_POINTER)
#undef BLOCKEDIT_RESOLVE_POINTER

    // Without this, initialising GTK sets the process locale from the environment.
    gtk.gtk_disable_setlocale();
    // The chooser draws nothing with OpenGL, yet GDK would load the GL driver to pick its visuals:
    // about 50 MB and 120 ms more on a software-rendered X server. A user's own setting wins.
    ::setenv("GDK_GL", "disable", 0);
    // The parent is an X11 window, and the server-time and foreign-window calls need X11 too.
    gtk.gdk_set_allowed_backends("x11");
    if (!gtk.gtk_init_check(nullptr, nullptr))
        return {{}, "GTK could not connect to the X display"};
    return {gtk, {}};
}

// The open chooser returns a typed name even when no file has it.
bool namesNothing(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Runs the dialog until it is closed with an acceptable file, or with anything but ACCEPT
// (Cancel, Escape, the window's close button): then the answer is empty.
std::string runUntilAnswered(const Gtk& gtk, GtkWidget* dialog, FileChooserMode mode) {
    auto* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
    while (gtk.gtk_dialog_run(reinterpret_cast<GtkDialog*>(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* chosen = gtk.gtk_file_chooser_get_filename(chooser);  // null for a non-local URI
        std::string path = chosen != nullptr ? chosen : "";
        gtk.g_free(chosen);
        const bool acceptable =
            !path.empty() && !(mode == FileChooserMode::open && namesNothing(path));
        if (acceptable) return path;
    }
    return {};
}

}  // namespace

FileChoice showFileChooser(std::string_view title, FileChooserMode mode,
                           unsigned long parentX11Window) {
    static const LoadedGtk loaded = loadGtk();
    if (!loaded.failure.empty()) return {{}, loaded.failure};
    const Gtk& gtk = loaded.gtk;

    const std::string titleText(title);
    const bool save = mode == FileChooserMode::save;
    GtkWidget* dialog = gtk.gtk_file_chooser_dialog_new(
        titleText.c_str(), nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    auto* window = reinterpret_cast<GtkWindow*>(dialog);
    gtk.gtk_file_chooser_set_do_overwrite_confirmation(reinterpret_cast<GtkFileChooser*>(dialog),
                                                       save);
    gtk.gtk_window_set_modal(window, TRUE);

    // Stacking above a window of another toolkit needs the dialog's own X11 window first.
    gtk.gtk_widget_realize(dialog);
    GdkWindow* dialogWindow = gtk.gtk_widget_get_window(dialog);
    GdkWindow* parent = parentX11Window == 0
                            ? nullptr
                            : gtk.gdk_x11_window_foreign_new_for_display(
                                  gtk.gtk_widget_get_display(dialog), parentX11Window);
    if (parent != nullptr) gtk.gdk_window_set_transient_for(dialogWindow, parent);
    // With no window manager only an explicit focus takes the keyboard, and GTK gives one when
    // presenting a window that is already shown, stamped with a current server time.
    gtk.gtk_widget_show(dialog);
    gtk.gtk_window_present_with_time(window, gtk.gdk_x11_get_server_time(dialogWindow));

    std::string path = runUntilAnswered(gtk, dialog, mode);

    GdkDisplay* display = gtk.gtk_widget_get_display(dialog);
    gtk.gtk_widget_destroy(dialog);
    if (parent != nullptr) gtk.g_object_unref(parent);
    // Until its events are handled the destroyed dialog stays on screen and keeps the keyboard,
    // and until GDK's requests are sent its window may stay mapped while the editor goes on.
    while (gtk.gtk_events_pending()) gtk.gtk_main_iteration();
    gtk.gdk_display_flush(display);
    return {std::move(path), {}};
}

}  // namespace blockedit::platform

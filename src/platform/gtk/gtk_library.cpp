// SPDX-License-Identifier: MIT
#include "platform/gtk/gtk_library.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/window_class.h"

namespace blockedit::platform {

namespace {

// The library stays loaded for the rest of the run: GTK cannot be unloaded once initialised.
LoadedGtk loadGtk(DialogParent::System system) {
    void* library = ::dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return {{}, std::string("GTK 3 could not be loaded: ") + ::dlerror()};

    GtkFunctions gtk;
#define BLOCKEDIT_RESOLVE_POINTER(name)                                       \
    gtk.name = reinterpret_cast<decltype(gtk.name)>(::dlsym(library, #name)); \
    if (gtk.name == nullptr) return {{}, "the GTK 3 library has no function " #name};
    BLOCKEDIT_GTK_FUNCTIONS(BLOCKEDIT_RESOLVE_POINTER)
#undef BLOCKEDIT_RESOLVE_POINTER

    // Without this, initialising GTK sets the process locale from the environment.
    gtk.gtk_disable_setlocale();
    // The dialogs draw nothing with OpenGL, yet GDK would load the GL driver to pick its visuals:
    // about 50 MB and 120 ms more on a software-rendered X server. A user's own setting wins.
    ::setenv("GDK_GL", "disable", 0);
    // Beside an X11 window the dialogs are X11 windows: the server-time and foreign-window calls
    // need X11. Beside a Wayland window they are Wayland windows where GTK can be, parented through
    // xdg-foreign, and else X11 windows of XWayland.
    gtk.gdk_set_allowed_backends(system == DialogParent::System::wayland ? "wayland,x11" : "x11");
    // The dialogs' WM_CLASS, the editor window's own. Initialising sets a class of its own, so
    // ours comes after it.
    gtk.g_set_prgname(windowInstanceName);
    if (!gtk.gtk_init_check(nullptr, nullptr)) {
        return {{}, system == DialogParent::System::wayland ? "GTK could not connect to the compositor or an X display"
                                                             : "GTK could not connect to the X display"};
    }
    gtk.gdk_set_program_class(windowClassName);
    return {gtk, {}};
}

}  // namespace

const LoadedGtk& loadedGtk(DialogParent::System system) {
    static const LoadedGtk loaded = loadGtk(system);
    return loaded;
}

}  // namespace blockedit::platform

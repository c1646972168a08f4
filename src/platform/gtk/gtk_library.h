// SPDX-License-Identifier: MIT
// GTK 3, loaded with dlopen at the first dialog: the program does not link GTK, so start-up time
// and memory stay free of it until a dialog or message is needed.
#pragma once

#include <string>

#include "platform/gtk/dialog_parent.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace blockedit::platform {

// Every GTK, GDK and GLib function used; the headers give their types, the library their code.
#define BLOCKEDIT_GTK_FUNCTIONS(X)                    \
    X(gtk_disable_setlocale)                          \
    X(gdk_set_allowed_backends)                       \
    X(gdk_set_program_class)                          \
    X(g_set_prgname)                                  \
    X(gtk_init_check)                                 \
    X(gtk_file_chooser_dialog_new)                    \
    X(gtk_file_chooser_set_do_overwrite_confirmation) \
    X(gtk_file_chooser_get_filename)                  \
    X(gtk_message_dialog_new)                         \
    X(gtk_message_dialog_get_message_area)            \
    X(gtk_container_get_children)                     \
    X(gtk_dialog_set_default_response)                \
    X(gtk_window_set_title)                           \
    X(gtk_window_set_modal)                           \
    X(gtk_window_present)                             \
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
    X(gdk_x11_display_get_type)                       \
    X(gdk_wayland_window_set_transient_for_exported)  \
    X(g_type_check_instance_is_a)                     \
    X(gdk_window_set_transient_for)                   \
    X(gdk_display_flush)                              \
    X(g_timeout_add)                                  \
    X(g_source_remove)                                \
    X(g_object_class_find_property)                   \
    X(g_object_set)                                   \
    X(g_object_unref)                                 \
    X(g_list_free)                                    \
    X(g_free)

struct GtkFunctions {
#define BLOCKEDIT_DECLARE_POINTER(name) decltype(&::name) name = nullptr;
    BLOCKEDIT_GTK_FUNCTIONS(BLOCKEDIT_DECLARE_POINTER)
#undef BLOCKEDIT_DECLARE_POINTER
};

struct LoadedGtk {
    GtkFunctions gtk;
    std::string failure;  // empty when GTK is loaded and connected to the display
};

// GTK, loaded and initialised by the first call for the editor's window on `system`; every later
// call returns the same result. Leaves the process locale as it was.
const LoadedGtk& loadedGtk(DialogParent::System system);

}  // namespace blockedit::platform

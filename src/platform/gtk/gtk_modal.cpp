// SPDX-License-Identifier: MIT
#include "platform/gtk/gtk_modal.h"

namespace blockedit::platform {

namespace {

// Often enough that an uncovered editor is repainted within a frame or so.
constexpr guint whileOpenIntervalMs = 10;

gboolean callWhileOpen(gpointer whileOpen) {
    (*static_cast<const WhileDialogOpen*>(whileOpen))();
    return G_SOURCE_CONTINUE;
}

}  // namespace

GtkModal::GtkModal(const GtkFunctions& gtk, GtkWidget* dialog, const DialogParent& parent,
                   const WhileDialogOpen& whileOpen)
    : gtk_(gtk), dialog_(dialog), whileOpen_(whileOpen) {
    auto* window = reinterpret_cast<GtkWindow*>(dialog);
    gtk.gtk_window_set_modal(window, TRUE);
    // Stacking above a window of another toolkit needs the dialog's own window first.
    gtk.gtk_widget_realize(dialog);
    GdkWindow* dialogWindow = gtk.gtk_widget_get_window(dialog);
    GdkDisplay* display = gtk.gtk_widget_get_display(dialog);
    const bool onX11 = gtk.g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(display),
                                                      gtk.gdk_x11_display_get_type()) != 0;
    if (onX11 && parent.system == DialogParent::System::x11 && parent.x11Window != 0) {
        parent_ = gtk.gdk_x11_window_foreign_new_for_display(display, parent.x11Window);
        if (parent_ != nullptr) gtk.gdk_window_set_transient_for(dialogWindow, parent_);
    } else if (!onX11 && !parent.waylandHandle.empty()) {
        // GTK imports the handle on its own connection to the compositor.
        std::string handle = parent.waylandHandle;
        gtk.gdk_wayland_window_set_transient_for_exported(dialogWindow, handle.data());
    }
    gtk.gtk_widget_show(dialog);
    if (onX11) {
        // With no window manager only an explicit focus takes the keyboard, and GTK gives one when
        // presenting a window that is already shown, stamped with a current server time.
        gtk.gtk_window_present_with_time(window, gtk.gdk_x11_get_server_time(dialogWindow));
    } else {
        // A compositor gives the keyboard to the new window itself.
        gtk.gtk_window_present(window);
    }
}

GtkModal::~GtkModal() {
    GdkDisplay* display = gtk_.gtk_widget_get_display(dialog_);
    gtk_.gtk_widget_destroy(dialog_);
    if (parent_ != nullptr) gtk_.g_object_unref(parent_);
    // Until its events are handled the destroyed dialog stays on screen and keeps the keyboard,
    // and until GDK's requests are sent its window may stay mapped while the editor goes on.
    while (gtk_.gtk_events_pending()) gtk_.gtk_main_iteration();
    gtk_.gdk_display_flush(display);
}

int GtkModal::run() {
    const guint source =
        gtk_.g_timeout_add(whileOpenIntervalMs, callWhileOpen, const_cast<WhileDialogOpen*>(&whileOpen_));
    const int response = gtk_.gtk_dialog_run(reinterpret_cast<GtkDialog*>(dialog_));
    gtk_.g_source_remove(source);
    return response;
}

}  // namespace blockedit::platform

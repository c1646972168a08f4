// SPDX-License-Identifier: MIT
#include "platform/gtk/message_dialog.h"

namespace blockedit::platform {

namespace {

// A long path has no spaces to wrap at: break it anywhere rather than widen the dialog past
// the screen.
void wrapAnywhere(const GtkFunctions& gtk, GtkWidget* dialog) {
    GtkWidget* area = gtk.gtk_message_dialog_get_message_area(reinterpret_cast<GtkMessageDialog*>(dialog));
    GList* children = gtk.gtk_container_get_children(reinterpret_cast<GtkContainer*>(area));
    for (GList* child = children; child != nullptr; child = child->next) {
        auto* object = static_cast<GObject*>(child->data);
        // Setting a property an object does not have makes GLib warn, so children without a wrap
        // mode are skipped.
        if (gtk.g_object_class_find_property(G_OBJECT_GET_CLASS(object), "wrap-mode") != nullptr) {
            gtk.g_object_set(object, "wrap-mode", PANGO_WRAP_WORD_CHAR, nullptr);
        }
    }
    // Frees only the list; the widgets still belong to the message area.
    gtk.g_list_free(children);
}

}  // namespace

// Returns once the message is closed, with an empty string, or at once with the reason GTK could
// not be loaded.
std::string showGtkMessage(std::string_view title, std::string_view text, const DialogParent& parent,
                           const WhileDialogOpen& whileOpen) {
    const LoadedGtk& loaded = loadedGtk(parent.system);
    if (!loaded.failure.empty()) return loaded.failure;
    const GtkFunctions& gtk = loaded.gtk;

    // A string_view need not end in a null character, which GTK's C strings must.
    const std::string titleText(title);
    const std::string messageText(text);
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    GtkWidget* dialog = gtk.gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                                   messageText.c_str());
    gtk.gtk_window_set_title(reinterpret_cast<GtkWindow*>(dialog), titleText.c_str());
    gtk.gtk_dialog_set_default_response(reinterpret_cast<GtkDialog*>(dialog), GTK_RESPONSE_OK);
    wrapAnywhere(gtk, dialog);
    // Owns the dialog from here and destroys it on return.
    GtkModal modal(gtk, dialog, parent, whileOpen);
    modal.run();
    return {};
}

}  // namespace blockedit::platform

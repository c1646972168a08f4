// SPDX-License-Identifier: MIT
// The GTK 3 file chooser.
#include "platform/gtk/file_dialog.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>

namespace blockedit::platform {

namespace {

// The open chooser returns a typed name even when no file has it.
bool namesNothing(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Runs the dialog until it is closed with an acceptable file, or with anything but ACCEPT
// (Cancel, Escape, the window's close button): then the answer is empty.
std::string runUntilAnswered(const GtkFunctions& gtk, GtkModal& modal, GtkWidget* dialog, FileChooserMode mode) {
    auto* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
    while (modal.run() == GTK_RESPONSE_ACCEPT) {
        gchar* chosen = gtk.gtk_file_chooser_get_filename(chooser);  // null for a non-local URI
        std::string path = chosen != nullptr ? chosen : "";
        gtk.g_free(chosen);
        const bool acceptable = !path.empty() && !(mode == FileChooserMode::open && namesNothing(path));
        if (acceptable) return path;
    }
    return {};
}

}  // namespace

FileChoice showFileChooser(std::string_view title, FileChooserMode mode, const DialogParent& parent,
                           const WhileDialogOpen& whileOpen) {
    const LoadedGtk& loaded = loadedGtk(parent.system);
    if (!loaded.failure.empty()) return {{}, loaded.failure};
    const GtkFunctions& gtk = loaded.gtk;

    const std::string titleText(title);
    const bool save = mode == FileChooserMode::save;
    GtkWidget* dialog = gtk.gtk_file_chooser_dialog_new(
        titleText.c_str(), nullptr, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk.gtk_file_chooser_set_do_overwrite_confirmation(reinterpret_cast<GtkFileChooser*>(dialog), save);
    GtkModal modal(gtk, dialog, parent, whileOpen);
    std::string path = runUntilAnswered(gtk, modal, dialog, mode);
    return {std::move(path), {}};
}

}  // namespace blockedit::platform

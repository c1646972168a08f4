// SPDX-License-Identifier: MIT
// A GTK dialog run modally over the editor's window, which keeps answering meanwhile.
#pragma once

#include <functional>

#include "platform/gtk/dialog_parent.h"
#include "platform/gtk/gtk_library.h"

namespace blockedit::platform {

// Called every few milliseconds while a dialog is open, so that the editor's window handles its
// events (and repaints when uncovered) although the frame loop waits for the dialog.
using WhileDialogOpen = std::function<void()>;

class GtkModal {
public:
    // Shows `dialog` modal and stacked above `parent`, with the keyboard: on Wayland the dialog is
    // parented only where GTK itself talks to the compositor. Takes ownership of the dialog.
    GtkModal(const GtkFunctions& gtk, GtkWidget* dialog, const DialogParent& parent,
             const WhileDialogOpen& whileOpen);
    GtkModal(const GtkModal&) = delete;
    GtkModal& operator=(const GtkModal&) = delete;
    // Destroys the dialog and returns once it is gone from the screen.
    ~GtkModal();

    // Runs the dialog until it answers; returns its response (GTK_RESPONSE_DELETE_EVENT for
    // Escape and the close box).
    int run();

private:
    const GtkFunctions& gtk_;
    GtkWidget* dialog_;
    GdkWindow* parent_ = nullptr;  // a foreign X11 window's reference, or none
    const WhileDialogOpen& whileOpen_;
};

}  // namespace blockedit::platform

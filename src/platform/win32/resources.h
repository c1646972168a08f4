// SPDX-License-Identifier: MIT
// Resource numbers of the Windows programs, shared by their resource scripts and their code.
#pragma once

#define BLOCKEDIT_ICON_RESOURCE 1  // the first icon resource is the one Explorer shows

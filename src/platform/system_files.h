// SPDX-License-Identifier: MIT
// The level-file access of the system being built for: bounded reads, atomic replaces and the
// same-file test, each behind the same names on every system.
#pragma once

#if defined(_WIN32)
#include "platform/win32/level_io.h"
#include "platform/win32/same_file.h"
#else
#include "platform/posix/level_io.h"
#include "platform/posix/same_file.h"
#endif

#pragma once
// <windows.h> as the Win32 core includes it: without the rarely used parts and without
// the min and max macros, which would break std::min and std::max.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The kit's own DrawText (WindowPlatform's primitive) would otherwise be renamed to
// Windows' DrawTextA or DrawTextW where <windows.h> comes after the kit's headers; the
// core draws with ExtTextOutW and needs neither.
#undef DrawText

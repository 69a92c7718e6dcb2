#pragma once
// The platform's own core, made without naming it: for a program with an entry of its
// own beside the kit's (the benchmarks) that runs on the real core through KitCore's
// interface alone. A core whose folder defines MakePlatformCore (the SDL core, in
// kit/sdl/PlatformCore.cpp beside its KitMain.cpp) can be run so; the core is torn
// down with the object.

#include "kit/KitCore.h"

#include <memory>

std::unique_ptr<KitCore> MakePlatformCore();

/*
 * Makes SdlCore the core behind MakePlatformCore, owned by the caller.
 */
#include "kit/PlatformCore.h"

#include "kit/sdl/SdlCore.h"

std::unique_ptr<KitCore> MakePlatformCore()
{
    return std::make_unique<SdlCore>();
}

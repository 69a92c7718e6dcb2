# The SDL2 core with its image and text companions, for Linux desktops.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(X11 REQUIRED)

# The platform's image decoder, used by the headless core on this platform too.
target_sources(kit_base PRIVATE kit/sdl/ImageCodec.cpp)
target_link_libraries(kit_base PUBLIC SDL2::SDL2 SDL2_image::SDL2_image)

add_library(kit_sdl STATIC
  kit/sdl/SdlCore.cpp
  kit/sdl/TextCache.cpp
  kit/sdl/FontLocator.cpp
  kit/sdl/KeyMap.cpp
  kit/sdl/DisplayWatch.cpp
  kit/sdl/FrameRateReadout.cpp
  kit/sdl/StderrCapture.cpp
  kit/sdl/SurfacePresenter.cpp
  kit/sdl/DisplayServerCpu.cpp)
target_link_libraries(kit_sdl PUBLIC kit_base SDL2::SDL2 SDL2_ttf::SDL2_ttf Fontconfig::Fontconfig
                      X11::X11)
add_library(kit_platform ALIAS kit_sdl)
set(KIT_MAIN_SOURCE kit/sdl/KitMain.cpp)

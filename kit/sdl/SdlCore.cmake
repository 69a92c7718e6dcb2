# The SDL2 core with its image and text companions: the Linux desktop program (and other
# systems with SDL2 but without a core of their own, such as macOS). Xlib (the watch on a lost X display)
# and fontconfig (the font lookup) are used where CMake finds them; without them the
# core watches no display and looks for its font in the usual font folders.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(Fontconfig)
find_package(X11)
find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
endif()
find_package(Python3 COMPONENTS Interpreter REQUIRED)

# The POSIX helpers the SDL core stands on, without SDL: signals while a modal box
# waits, stderr diverted into a pipe, the CPU time of the display server, the standard
# descriptors opened at the entry.
add_library(kit_posix STATIC kit/posix/ModalSignals.cpp kit/posix/ServerCpu.cpp
            kit/posix/StandardDescriptors.cpp kit/posix/StderrCapture.cpp)
target_include_directories(kit_posix PUBLIC ${CMAKE_SOURCE_DIR})

# The platform's image decoder, used by the headless core on this platform too; it
# keeps libpng's own complaints off stderr.
target_sources(kit_base PRIVATE kit/sdl/ImageCodec.cpp kit/sdl/MemoryStream.cpp)
target_link_libraries(kit_base PUBLIC kit_posix SDL2::SDL2 SDL2_image::SDL2_image)

# The window's icon, drawn from the sprite's art.
set(KIT_ICON_INCLUDE ${CMAKE_BINARY_DIR}/generated/ProgramIcon.inc)
add_custom_command(OUTPUT ${KIT_ICON_INCLUDE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/assets/make_icon.py cpp 48 ${KIT_ICON_INCLUDE}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/make_icon.py ${CMAKE_SOURCE_DIR}/assets/make_enemyBullet.py
  COMMENT "Drawing the window's icon")

add_library(kit_sdl STATIC
  kit/sdl/SdlCore.cpp
  kit/sdl/SdlTextRenderer.cpp
  kit/text/FontLocator.cpp
  kit/sdl/KeyMap.cpp
  kit/sdl/PlatformCore.cpp
  kit/sdl/LoadWatch.cpp
  kit/sdl/DisplayWatch.cpp
  kit/sdl/SurfaceTarget.cpp
  kit/sdl/WaylandShmSurface.cpp
  kit/sdl/WaylandOutputs.cpp
  kit/sdl/DisplayServerCpu.cpp
  kit/sdl/WindowIcon.cpp
  kit/sdl/X11HeldKeys.cpp
  kit/sdl/X11Input.cpp
  kit/sdl/X11WindowState.cpp
  # The watch on the run's end writes the log's summary: it stands on the kit's log.
  kit/posix/EndWatch.cpp
  ${KIT_ICON_INCLUDE})
target_include_directories(kit_sdl PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(kit_sdl PUBLIC kit_base SDL2::SDL2 SDL2_ttf::SDL2_ttf)
if(Fontconfig_FOUND)
  target_link_libraries(kit_sdl PUBLIC Fontconfig::Fontconfig)
  target_compile_definitions(kit_sdl PRIVATE KIT_HAVE_FONTCONFIG=1)
endif()
if(X11_FOUND)
  target_link_libraries(kit_sdl PUBLIC X11::X11)
  target_compile_definitions(kit_sdl PRIVATE KIT_HAVE_XLIB=1)
endif()
# libwayland-client: the frames on SDL's wayland driver by their changed rectangles.
# With wayland-scanner and wayland-protocols, the client code of wp_viewporter,
# wp_fractional_scale_v1 and xdg_output is generated here, for buffers of an output's
# exact pixels at a fractional scale; without them the buffers take the next whole scale.
set(KIT_WAYLAND_PROTOCOLS FALSE)
if(WAYLAND_CLIENT_FOUND)
  target_link_libraries(kit_sdl PUBLIC PkgConfig::WAYLAND_CLIENT)
  target_compile_definitions(kit_sdl PRIVATE KIT_HAVE_WAYLAND=1)
  pkg_get_variable(KIT_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
  pkg_get_variable(KIT_WAYLAND_SCANNER wayland-scanner wayland_scanner)
  if(NOT KIT_WAYLAND_SCANNER)
    find_program(KIT_WAYLAND_SCANNER wayland-scanner)
  endif()
  set(kit_viewporter_xml ${KIT_WAYLAND_PROTOCOLS_DIR}/stable/viewporter/viewporter.xml)
  set(kit_fractional_xml
      ${KIT_WAYLAND_PROTOCOLS_DIR}/staging/fractional-scale/fractional-scale-v1.xml)
  set(kit_xdg_output_xml
      ${KIT_WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml)
  if(KIT_WAYLAND_SCANNER AND KIT_WAYLAND_PROTOCOLS_DIR AND EXISTS ${kit_viewporter_xml}
     AND EXISTS ${kit_fractional_xml} AND EXISTS ${kit_xdg_output_xml})
    enable_language(C)
    set(kit_protocols_dir ${CMAKE_BINARY_DIR}/generated/wayland)
    set(kit_protocol_sources)
    foreach(protocol viewporter fractional-scale-v1 xdg-output-unstable-v1)
      if(protocol STREQUAL "viewporter")
        set(xml ${kit_viewporter_xml})
      elseif(protocol STREQUAL "fractional-scale-v1")
        set(xml ${kit_fractional_xml})
      else()
        set(xml ${kit_xdg_output_xml})
      endif()
      add_custom_command(
        OUTPUT ${kit_protocols_dir}/${protocol}-client-protocol.h
               ${kit_protocols_dir}/${protocol}-protocol.c
        COMMAND ${CMAKE_COMMAND} -E make_directory ${kit_protocols_dir}
        COMMAND ${KIT_WAYLAND_SCANNER} client-header ${xml}
                ${kit_protocols_dir}/${protocol}-client-protocol.h
        COMMAND ${KIT_WAYLAND_SCANNER} private-code ${xml}
                ${kit_protocols_dir}/${protocol}-protocol.c
        DEPENDS ${xml}
        COMMENT "Generating the Wayland client code of ${protocol}")
      list(APPEND kit_protocol_sources ${kit_protocols_dir}/${protocol}-client-protocol.h
           ${kit_protocols_dir}/${protocol}-protocol.c)
    endforeach()
    target_sources(kit_sdl PRIVATE ${kit_protocol_sources})
    target_include_directories(kit_sdl PRIVATE ${kit_protocols_dir})
    target_compile_definitions(kit_sdl PRIVATE KIT_HAVE_WAYLAND_PROTOCOLS=1)
    set(KIT_WAYLAND_PROTOCOLS TRUE)
  endif()
else()
  set(WAYLAND_CLIENT_FOUND FALSE)
endif()
if(NOT Fontconfig_FOUND)
  set(Fontconfig_FOUND FALSE)
endif()
if(NOT X11_FOUND)
  set(X11_FOUND FALSE)
endif()
message(STATUS "SDL core: fontconfig ${Fontconfig_FOUND}, Xlib ${X11_FOUND}, "
               "wayland-client ${WAYLAND_CLIENT_FOUND}, "
               "viewporter and fractional scale ${KIT_WAYLAND_PROTOCOLS}")
add_library(kit_platform ALIAS kit_sdl)
set(KIT_MAIN_SOURCE kit/sdl/KitMain.cpp)

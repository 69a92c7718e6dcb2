# The web core on emscripten's HTML5 API, for a page in the browser: index.html and
# flock.js, which holds the WebAssembly module and the sprite. A page opened from disk
# (file://) may run scripts beside it but not fetch files, so nothing is fetched.

# The platform's image decoder: stb_image inside the module. The page runs on one thread,
# so stb's failure reason needs no thread-local storage, which a module with bulk memory
# but without atomics cannot have.
target_sources(kit_base PRIVATE kit/web/ImageCodec.cpp)
target_compile_definitions(kit_base PRIVATE STBI_NO_THREAD_LOCALS)

add_library(kit_web STATIC kit/web/WebCore.cpp kit/web/CanvasTextRenderer.cpp kit/web/CanvasPresenter.cpp
  kit/web/TextOverlay.cpp)
target_link_libraries(kit_web PUBLIC kit_base)
# The page's JavaScript: the functions the core calls (kit/web/PageCalls.h), in libraries
# of the link; a change to one relinks.
set(KIT_WEB_JS_LIBRARIES ${CMAKE_SOURCE_DIR}/kit/web/kit_page.js
                         ${CMAKE_SOURCE_DIR}/kit/web/kit_texts.js)
foreach(library ${KIT_WEB_JS_LIBRARIES})
  target_link_options(kit_web INTERFACE "SHELL:--js-library ${library}")
endforeach()
set_property(TARGET kit_web APPEND PROPERTY INTERFACE_LINK_DEPENDS ${KIT_WEB_JS_LIBRARIES}
             ${CMAKE_SOURCE_DIR}/kit/web/asyncify-only.txt)
# The loop blocks in Update, which waits for the browser's frame: ASYNCIFY unwinds and
# rewinds the stack there. The two waits (the frame and the message box) are the page's
# imports named in ASYNCIFY_IMPORTS; only the functions on the way from main to them
# are instrumented, as asyncify-only.txt names them; a function added on that way must
# be named there too, or the page stops at its first wait (the browser tests show it).
set(FLOCK_WEB_ASYNCIFY "-sASYNCIFY;-sASYNCIFY_ONLY=@${CMAKE_SOURCE_DIR}/kit/web/asyncify-only.txt"
    CACHE STRING "The ASYNCIFY options of the web build")
target_link_options(kit_web INTERFACE
  ${FLOCK_WEB_ASYNCIFY}
  -sASYNCIFY_IMPORTS=kit_wait_for_frame,kit_show_box
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS
  -sSINGLE_FILE=1
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets/enemyBullet.png@/enemyBullet.png")
add_library(kit_platform ALIAS kit_web)
set(KIT_MAIN_SOURCE kit/web/KitMain.cpp)

# The page that loads the program, next to it.
configure_file(${CMAKE_SOURCE_DIR}/kit/web/index.html ${CMAKE_BINARY_DIR}/index.html @ONLY)

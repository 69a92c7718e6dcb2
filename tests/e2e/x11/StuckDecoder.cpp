// A stand-in for SDL_image's PNG reader that never returns, preloaded into the real
// program (LD_PRELOAD) by robust_stuck_loading.sh: a decoder that has run away, as
// libpng did on files cut short before the kit checked them. It sleeps rather than
// spins, so that the test costs no processor time while it waits.

#include <SDL.h>

#include <unistd.h>

extern "C" SDL_Surface* IMG_LoadPNG_RW(SDL_RWops*)
{
    for (;;)
        usleep(100000);
}

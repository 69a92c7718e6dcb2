#pragma once
// The web core's calls into the page: the functions of the link's JavaScript libraries,
// kit/web/kit_page.js (the canvas, the page, the waits, the whole screen, the console)
// and kit/web/kit_texts.js (the texts' renderings and their overlay), where each is
// described. Pointers are into the module's memory; strings are UTF-8, ended by a zero.

#include <cstdint>

extern "C"
{
// kit_page.js: the page and its canvas.
int kit_open_canvas(int width, int height);
void kit_page_option(const char* name, char* out, int size);
void kit_replace_canvas(const char* text);
int kit_page_has_focus();
int kit_page_hidden();
void kit_mark_first_frame(double ms);
int kit_page_changes();
void kit_console(int error, const char* text);
// The two waits, which unwind the module's stack (Asyncify).
void kit_wait_for_frame();
void kit_show_box(const char* title, const char* text);
// The whole screen.
void kit_whole_screen_refusal(char* out, int size);
int kit_page_fullscreen();
void kit_ask_whole_screen(int on, char* out, int size);
// The frames on the canvas.
void kit_watch_canvas();
int kit_canvas_spoilt(int width, int height);
void kit_put_rect(const std::uint8_t* pixels, int frameWidth, int frameHeight, int x, int y,
                  int width, int height);
void kit_read_canvas(std::uint8_t* pixels, int width, int height);

// kit_texts.js: the texts and their overlay.
int kit_render_text(int id, const char* text, int height, double scale, int red, int green,
                    int blue, int alpha);
void kit_forget_text(int id);
int kit_overlay_open(int checked);
int kit_overlay_layout();
void kit_overlay_draw(int checkCanvas, const int* texts, int count, int frameWidth,
                      int frameHeight);
int kit_overlay_compare();
}

#pragma once
// The screen the benchmarks draw into and present: the program's window size, one
// frame buffer of it shared by all of them, a picture to fill it with, and what the
// program puts on it.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;
inline constexpr std::size_t kScreenBytes = std::size_t{kScreenWidth} * kScreenHeight * 4;
// The program's sprite (the benchmarks run where it lies) and its exit hint.
inline constexpr const char* kSpriteFile = "enemyBullet.png";
inline constexpr const char* kExitHint = "Press Esc to Exit";
// The kit's switch for its frame pacing, read when its window opens.
inline constexpr const char* kPacingHint = "KIT_FRAME_PACING";

// kScreenBytes of XRGB8888, zeroed when first asked for.
std::vector<std::uint8_t>& FrameBuffer();

// A picture to present: colour bands that change along both axes.
void FillPattern(std::uint8_t* pixels);

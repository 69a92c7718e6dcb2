#pragma once
// The names the benchmarks are registered under, written once: the registrations
// use them, and the summary finds each figure by them.

#include <string>

namespace BenchNames
{
// 1 and 2: the clear, and the clear with the agents' sprites, against memset; the
// search for changes after that frame.
inline constexpr const char* kClear = "clear/ClearScreen_vs_memset";
inline constexpr const char* kFrame = "frame/clear_and_20_sprites_vs_memset";
inline constexpr const char* kDamageSearch = "frame/damage_search_after_the_frame";
// The changed rectangles of a recorded frame (its sprites and the last frame's) scaled
// onto the whole 1920 x 1080 screen, against a memcpy of as many window pixels.
inline constexpr const char* kScaleChanged = "frame/scale_changed_rects_whole_screen_vs_memcpy";

// 3: the blend of one square sprite, one benchmark per side.
inline constexpr int kBlendSizes[] = {16, 64, 256};
std::string Blend(int size);

// 4: one simulation step, one benchmark per number of agents.
inline constexpr int kStepAgents[] = {20, 200, 2000};
std::string Step(int agents);

// 5: the bare loops, one per way of presenting, each with SDL's framebuffer
// acceleration on and then off. The ways stand in the order of PresentBench's paths.
inline constexpr const char* kPresentPaths[] = {"default_renderer_texture",
                                                "software_renderer_texture", "window_surface"};
inline constexpr bool kAccelerations[] = {true, false};
inline constexpr const char* kPresentGroup = "present/";
// A bare loop's name less its group: "window_surface/accel_0".
std::string BarePresentShort(const char* path, bool acceleration);
// kPresentGroup and the short name.
std::string BarePresent(const char* path, bool acceleration);
inline constexpr const char* kKitUpdate = "present/kit_SdlCore_Update";
inline constexpr const char* kWorldUnpaced = "system/kit_world_unpaced";
inline constexpr const char* kWorldPaced = "system/kit_world_paced_10s";
// The same with the frame scaled into a 1200 x 900 window, and onto the whole screen.
inline constexpr const char* kWorldPacedScaled = "system/kit_world_paced_10s_1200x900";
inline constexpr const char* kWorldPacedWholeScreen = "system/kit_world_paced_10s_whole_screen";

// 5: the idiomatic scene at SDL's defaults and at other settings.
inline constexpr const char* kSceneDefaults = "scene/defaults";
inline constexpr const char* kSceneSoftware0 = "scene/software_renderer/accel_0";
inline constexpr const char* kSceneSoftware1 = "scene/software_renderer/accel_1";
inline constexpr const char* kScenes[] = {kSceneDefaults, kSceneSoftware0, kSceneSoftware1};
// The scene at SDL's defaults paced as the kit paces the program: the rest of each 60 Hz
// frame slept out.
inline constexpr const char* kScenePaced = "scene/defaults_paced_10s";

// 6: heap allocations in a steady state.
inline constexpr const char* kAllocations = "alloc/steady_state_frames";
}

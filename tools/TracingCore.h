#pragma once
// The headless core as a recorder. It runs the real program unchanged and, in each
// Update (between two frames), reports the frame that has just ended and the
// simulation step it ran, if any. A step shows as a change of the world's
// lastUpdateTime, which the loop sets on every step and at no other time.

#include "entities/C_Vector2.h"
#include "kit/headless/HeadlessCore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TracingCore : public HeadlessCore
{
public:
    struct AgentState
    {
        C_Vector2 position;
        C_Vector2 previousPosition;
        C_Vector2 velocity;
    };
    struct Step
    {
        int step;    // 1 for the first step of the run
        int frame;   // 1 for the first frame of the run
        float time;  // the world's lastUpdateTime after the step
        std::vector<AgentState> agents;  // in list order, live or not
    };

    using StepHandler = std::function<void(const Step&)>;
    using FrameHandler = std::function<void(int frame, const std::vector<std::uint8_t>& pixels)>;

    // Frame times interval, 2 * interval, ... count * interval: frame k runs at k * interval.
    static std::vector<std::uint32_t> EvenFrameTimes(std::uint32_t interval, std::size_t count);
    // FNV-1a, 64 bits, over every byte.
    static std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes);

    void OnStep(StepHandler handler) { stepHandler = std::move(handler); }
    void OnFrame(FrameHandler handler) { frameHandler = std::move(handler); }
    // Every image the program asks for is read from this file instead; empty reads the
    // file the program names.
    void SetImageFile(std::string path) { imageFile = std::move(path); }

    int FramesRun() const { return frames; }
    int StepsRun() const { return steps; }

    bool Update() override;
    bool LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                     int* height) override;

private:
    StepHandler stepHandler;
    FrameHandler frameHandler;
    std::string imageFile;
    int frames = 0;
    int steps = 0;
    float lastStepTime = 0.0f;
};

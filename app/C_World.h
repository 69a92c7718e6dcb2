#pragma once
// The world: owns every entity, the graphics object and the keyboard record, and
// runs one frame after another with a fixed 50 ms simulation step.

#include "entities/C_WorldEntity.h"
#include "kit/KitCore.h"

#include <memory>

class C_World
{
public:
    // Creates the single instance unless one exists.
    static void Create();
    // Null before Create and after the instance is destroyed.
    static C_World* GetInstance();
    // Destroys the single instance, if there is one.
    static void Destroy();

    C_World();
    C_World(const C_World&) = delete;
    C_World& operator=(const C_World&) = delete;
    ~C_World();

    // Opens the kit's screen; false (with the graphics object and keyboard record
    // released) when the kit cannot.
    bool Initialise();
    // Loads the agents' sprite and creates the agents.
    void Populate();
    // Appends count agents of the sprite at the population's start positions: a fresh
    // generator, y drawn before x for each agent. Populate adds its twenty this way.
    void AddAgents(const int& spriteIndex, const int& count);
    // One frame: clock, keyboard, at most one step, render pass.
    void RunFrame();
    // One simulation step: each live entity in list order is updated with its own copy
    // of the list and then moved, before the next one is updated.
    void Step();
    void Render(const float& fraction);
    // How far the current time lies between the last step and the next: 0 on a frame
    // that stepped, 1 a whole interval later; RunFrame renders with it.
    float Fraction() const;

    EntityList entities;
    float updateInterval;
    float lastUpdateTime;
    float currentTime;

private:
    static C_World* instance;
    std::unique_ptr<KeyboardData> keyboard;
};

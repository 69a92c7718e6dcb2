/*
 * Owns the agents and drives them at two rates: RunFrame reads the time and the keyboard on each
 * call, runs Step only once the interval has passed, and renders either way. Initialise has to
 * succeed before Populate or RunFrame, because it opens the screen and gives the graphics object
 * its pixel pointer. Fraction ties the two rates together by telling Render how far the frame lies
 * past the last step.
 */
#include "app/C_World.h"

#include "app/C_Random.h"
#include "entities/C_FlockingEntity.h"
#include "graphics/C_Graphics.h"

C_World* C_World::instance = nullptr;

namespace
{
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kAgentCount = 20;
constexpr const char* kExitHint = "Press Esc to Exit";
constexpr const char* kSpriteFile = "enemyBullet.png";

// A draw modulo (size - 16) as a float; 0 where the screen leaves no room.
float StartCoordinate(C_Random& random, int size)
{
    // The draw is taken even where there is no room, so later draws do not depend on the screen
    // size. At a width of 800 the range is 784, and a draw of 1000 gives 216.
    const int range = size - 16;
    const int draw = random.Next();
    return range > 0 ? static_cast<float>(draw % range) : 0.0f;
}
}

void C_World::Create()
{
    if (!instance)
        instance = new C_World();
}

C_World* C_World::GetInstance()
{
    return instance;
}

void C_World::Destroy()
{
    delete instance;
}

C_World::C_World()
    : updateInterval(50.0f), lastUpdateTime(0.0f), currentTime(0.0f), keyboard(new KeyboardData)
{
    // The graphics object has to exist before Initialise, which hands the kit pointers to its
    // width and height.
    C_Graphics::Create(kScreenWidth, kScreenHeight);
}

C_World::~C_World()
{
    for (C_WorldEntity* entity : entities)
        delete entity;
    entities.clear();
    C_Graphics::Destroy();
    keyboard.reset();
    // Clearing the pointer here is what lets a later Create build a new world.
    if (instance == this)
        instance = nullptr;
}

bool C_World::Initialise()
{
    C_Graphics* graphics = C_Graphics::GetInstance();
    KitCore* kit = GetKitCore();
    if (!kit || !kit->Initialise(&graphics->width, &graphics->height, false, 3, 3, 3))
    {
        for (C_WorldEntity* entity : entities)
            delete entity;
        entities.clear();
        C_Graphics::Destroy();
        keyboard.reset();
        return false;
    }
    graphics->screen = kit->GetScreenPointer();
    kit->SetFPSDisplay(true, 0, 0);
    return true;
}

void C_World::Populate()
{
    C_Graphics* graphics = C_Graphics::GetInstance();
    int spriteIndex = 0;
    if (!graphics->AddSprite(kSpriteFile, spriteIndex, 0, 16, 16, true))
        return;
    AddAgents(spriteIndex, kAgentCount);
}

void C_World::AddAgents(const int& spriteIndex, const int& count)
{
    const C_Graphics* graphics = C_Graphics::GetInstance();
    // One generator for all the draws, y before x for every agent.
    C_Random random;
    for (int i = 0; i < count; ++i)
    {
        const float y = StartCoordinate(random, graphics->height);
        const float x = StartCoordinate(random, graphics->width);
        const int frame = 0;
        const int speed = 5;
        entities.push_back(new C_FlockingEntity(spriteIndex, frame, speed, x, y));
    }
}

void C_World::RunFrame()
{
    KitCore* kit = GetKitCore();
    currentTime = static_cast<float>(kit->GetTime());
    kit->GetKeyboardData(keyboard.get());
    if (keyboard->keys[VirtualKey::Escape])
        kit->Close();

    // The step time becomes the current time instead of advancing by 50, so a long gap gives one
    // step and no catching up. The test is strict: after a step at 1000, a frame at 1050 does not
    // step and one at 1051 does.
    if (lastUpdateTime + updateInterval < currentTime)
    {
        Step();
        lastUpdateTime = currentTime;
    }

    const float fraction = Fraction();
    Render(fraction);
}

float C_World::Fraction() const
{
    const float elapsed = currentTime - lastUpdateTime;
    return elapsed / updateInterval;
}

void C_World::Step()
{
    // The size is read on every pass, and Update takes the list by value.
    for (std::size_t i = 0; i < entities.size(); ++i)
    {
        C_WorldEntity* entity = entities[i];
        if (!entity->alive)
            continue;
        entity->Update(entities);
        entity->Move();
    }
}

void C_World::Render(const float& fraction)
{
    C_Graphics* graphics = C_Graphics::GetInstance();
    graphics->ClearScreen(0, 0, 0);
    for (std::size_t i = 0; i < entities.size(); ++i)
    {
        if (entities[i]->alive)
            entities[i]->Draw(fraction);
    }
    graphics->DrawText(0, 13, kExitHint, 255, 255, 255, 255);
    // The kit then shows only what the frame changed, without searching for it.
    graphics->ReportChanges();
}

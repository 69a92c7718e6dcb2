/*
 * Installs the core before the world's Initialise looks it up, and removes it only after the world
 * is destroyed.
 */
#include "bench/BenchWorld.h"

#include "app/C_World.h"
#include "kit/KitCore.h"

BenchWorld::BenchWorld(KitCore& core)
{
    SetKitCore(&core);
    C_World::Create();
    world = C_World::GetInstance();
    opened = world->Initialise();
}

BenchWorld::~BenchWorld()
{
    C_World::Destroy();
    SetKitCore(nullptr);
}

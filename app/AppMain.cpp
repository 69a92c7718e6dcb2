/*
 * Runs the program on the installed kit: creates, initialises and populates the world, runs a
 * frame after each successful Update, then destroys the world.
 */
#include "app/C_World.h"
#include "kit/KitCore.h"

const KitProgram& AppProgram()
{
    static const KitProgram program{"flock", "Flock", FLOCK_VERSION};
    return program;
}

void AppMain()
{
    KitCore* kit = GetKitCore();
    if (!kit)
        return;

    C_World::Create();
    C_World* world = C_World::GetInstance();
    if (!world->Initialise())
    {
        C_World::Destroy();
        return;
    }
    world->Populate();

    while (kit->Update())
        world->RunFrame();

    C_World::Destroy();
}

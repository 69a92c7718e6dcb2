#include "tests/support/KitFixture.h"

#include "app/C_World.h"
#include "graphics/C_Graphics.h"
#include "tests/support/LogRecorder.h"

void KitFixture::SetUp()
{
    C_World::Destroy();
    C_Graphics::Destroy();
    LogRecorder::Clear();
    // As the kit's entry does: the program's name and title, for its lines and its log.
    SetKitProgram(AppProgram());
    SetKitCore(&kit);
}

void KitFixture::TearDown()
{
    C_World::Destroy();
    C_Graphics::Destroy();
    SetKitCore(nullptr);
}

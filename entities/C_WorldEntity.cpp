/*
 * Supplies the state and default behaviour that entities share; a derived Move calls the base one
 * first to keep the old position.
 */
#include "entities/C_WorldEntity.h"

// Both positions start at the same point, so an entity drawn before its first Move appears exactly
// there.
C_WorldEntity::C_WorldEntity(const int& spriteIndexValue, const int& frameValue,
                             const int& speedValue, const float& x, const float& y)
    : alive(true),
      spriteIndex(spriteIndexValue),
      frame(frameValue),
      speed(speedValue),
      previousPosition(new C_Vector2(x, y)),
      position(new C_Vector2(x, y)),
      frameRect(new C_Rect{0, 16, 0, 16})
{
}

C_WorldEntity::~C_WorldEntity() = default;

void C_WorldEntity::SetAlive(const bool& value)
{
    alive = value;
}

int C_WorldEntity::Interact(EntityList, const int&)
{
    return 0;
}

void C_WorldEntity::Notify()
{
}

void C_WorldEntity::Move()
{
    *previousPosition = *position;
}

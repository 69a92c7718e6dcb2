#pragma once
// The abstract base of everything that lives in the world. The world drives its
// entities only through these virtual operations.

#include "entities/C_Vector2.h"
#include "graphics/C_Rect.h"

#include <memory>
#include <vector>

class C_WorldEntity;

// The world's ordered list of entities; copies refer to the entities, never own them.
using EntityList = std::vector<C_WorldEntity*>;

class C_WorldEntity
{
public:
    C_WorldEntity(const int& spriteIndex, const int& frame, const int& speed, const float& x,
                  const float& y);
    C_WorldEntity(const C_WorldEntity&) = delete;
    C_WorldEntity& operator=(const C_WorldEntity&) = delete;
    virtual ~C_WorldEntity();

    virtual void SetAlive(const bool& value);
    // Address of the entity's velocity, which stays owned by the entity.
    virtual C_Vector2* GetVelocity() = 0;
    virtual void Update(EntityList entities) = 0;
    // Returns 0 whatever it is given.
    virtual int Interact(EntityList entities, const int& value);
    virtual void Notify();
    // Copies position into previousPosition; the position itself stays.
    virtual void Move();
    virtual void Draw(const float& fraction) = 0;

    bool alive;
    int spriteIndex;
    int frame;
    int speed;
    std::unique_ptr<C_Vector2> previousPosition;
    std::unique_ptr<C_Vector2> position;
    std::unique_ptr<C_Rect> frameRect;
};

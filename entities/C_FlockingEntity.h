#pragma once
// The flocking agent: steers by alignment, cohesion and separation over the other
// entities, advances by its velocity, turns back at the screen edges and draws
// itself between its last two positions.

#include "entities/C_WorldEntity.h"

class C_FlockingEntity : public C_WorldEntity
{
public:
    C_FlockingEntity(const int& spriteIndex, const int& frame, const int& speed, const float& x,
                     const float& y);
    ~C_FlockingEntity() override;

    C_Vector2* GetVelocity() override;
    // Replaces velocity by the sum of the three rules, then limits it.
    void Update(EntityList entities) override;
    // Turns back a coordinate that has crossed a screen edge, then advances.
    void Move() override;
    // Draws the sprite at previousPosition + (position - previousPosition) * fraction.
    void Draw(const float& fraction) override;
    // The pixel at which Draw puts the sprite's top-left corner for this fraction: the
    // interpolated position truncated towards zero.
    void DrawnCorner(const float& fraction, int& x, int& y) const;

    // The others' mean velocity.
    C_Vector2 Alignment(EntityList entities);
    // A pull towards the others' mean position.
    C_Vector2 Cohesion(EntityList entities);
    // A push away from the others closer than neighbourRadius.
    C_Vector2 Separation(EntityList entities);
    // Scales velocity to length maxSpeed when a component exceeds maxSpeed.
    void LimitSpeed();

    int neighbourRadius;
    std::unique_ptr<C_Vector2> velocity;
    int maxSpeed;
};

/*
 * Steers an agent in two steps and draws it in a third. Update works out a new velocity from the
 * other entities, Move keeps the old position and advances by velocity times speed, and Draw shows
 * a point between the two positions. The rules read previousPosition, which Update leaves alone,
 * but they also read the others' velocities, which Update overwrites in place: agents updated
 * later in a pass see the new velocities of those before them. C_Graphics must exist before Move
 * or Draw, since both use its instance unchecked.
 */
#include "entities/C_FlockingEntity.h"

#include "graphics/C_Graphics.h"

#include <cmath>

namespace
{
// The divisor of the mean over the others: the list size less the agent itself.
// A list holding the agent alone has no others, and their mean counts as (0, 0).
bool OthersDivisor(const EntityList& entities, float& divisor)
{
    // The agent must itself be in the list: with three entities the sum covers two others and the
    // divisor is 2.
    if (entities.size() <= 1)
        return false;
    divisor = static_cast<float>(entities.size() - 1);
    return true;
}

// Truncates towards zero; a value that is NaN or outside the int range becomes a
// coordinate far off the screen, so nothing is drawn, instead of an undefined cast.
int ToPixel(float value)
{
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    // Written as a negated range test because each comparison with NaN is false; NaN then takes
    // the lowest int, as it is not above 0 either.
    if (!(value >= -kLimit && value <= kLimit))
        return value > 0.0f ? 2147483647 : -2147483647 - 1;
    return static_cast<int>(value);
}
}

C_FlockingEntity::C_FlockingEntity(const int& spriteIndexValue, const int& frameValue,
                                   const int& speedValue, const float& x, const float& y)
    : C_WorldEntity(spriteIndexValue, frameValue, speedValue, x, y),
      neighbourRadius(30),
      velocity(new C_Vector2(1.0f, 1.0f)),
      maxSpeed(5)
{
}

C_FlockingEntity::~C_FlockingEntity() = default;

C_Vector2* C_FlockingEntity::GetVelocity()
{
    // Update and Move write into this same vector and never replace it, so a held pointer sees the
    // new values.
    return velocity.get();
}

void C_FlockingEntity::Update(EntityList entities)
{
    // The agent's old velocity has no part in the sum; it is replaced only once all three rules
    // have run.
    C_Vector2 sum(0.0f, 0.0f);
    sum += Alignment(entities);
    sum += Cohesion(entities);
    sum += Separation(entities);
    *velocity = sum;
    LimitSpeed();
}

C_Vector2 C_FlockingEntity::Alignment(EntityList entities)
{
    C_Vector2 total(0.0f, 0.0f);
    float divisor = 0.0f;
    if (!OthersDivisor(entities, divisor))
        return total;
    for (C_WorldEntity* other : entities)
    {
        if (other != this)
            total += *other->GetVelocity();
    }
    return total / divisor;
}

C_Vector2 C_FlockingEntity::Cohesion(EntityList entities)
{
    C_Vector2 total(0.0f, 0.0f);
    float divisor = 0.0f;
    if (!OthersDivisor(entities, divisor))
        return total;
    for (C_WorldEntity* other : entities)
    {
        if (other != this)
            total += *other->previousPosition;
    }
    const C_Vector2 centre = total / divisor;
    // A centre 50 pixels to the right gives a pull of 0.5 in x.
    return (centre - *previousPosition) / 100.0f;
}

C_Vector2 C_FlockingEntity::Separation(EntityList entities)
{
    C_Vector2 push(0.0f, 0.0f);
    const float radius = static_cast<float>(neighbourRadius);
    for (C_WorldEntity* other : entities)
    {
        if (other == this)
            continue;
        const C_Vector2 offset = *previousPosition - *other->previousPosition;
        // With the radius of 30, a neighbour 20 pixels to the left adds 20 to x, which the
        // division makes 2. One exactly 30 away adds nothing, nor does one at the same spot, whose
        // offset is zero.
        if (offset.Length() < radius)
            push += offset;
    }
    return push / 10.0f;
}

void C_FlockingEntity::LimitSpeed()
{
    const float limit = static_cast<float>(maxSpeed);
    // The test is by component, the scaling by length: (4, 4) stays although it is longer than 5,
    // while (6, 8) has length 10 and becomes (3, 4).
    if (!(std::fabs(velocity->x) > limit || std::fabs(velocity->y) > limit))
        return;
    const float length = velocity->Length();
    // Dividing by a zero length would turn the velocity into NaN.
    if (length != 0.0f)
        *velocity = *velocity / length;
    *velocity = *velocity * limit;
}

void C_FlockingEntity::Move()
{
    // Must come before the advance below, or previousPosition would equal the new position and
    // Draw would have nothing to interpolate.
    C_WorldEntity::Move();
    const C_Graphics* graphics = C_Graphics::GetInstance();
    const float screenWidth = static_cast<float>(graphics->width);
    const float screenHeight = static_cast<float>(graphics->height);
    const float turn = static_cast<float>(maxSpeed);
    // The edges are tested before the step, so an agent may stand outside for one frame. At x =
    // 642 on a width of 640, velocity x becomes -5 and a speed of 1 brings it to 637.
    if (position->x > screenWidth)
        velocity->x = -turn;
    if (position->x < 0.0f)
        velocity->x = turn;
    if (position->y > screenHeight)
        velocity->y = -turn;
    if (position->y < 0.0f)
        velocity->y = turn;
    *position += *velocity * static_cast<float>(speed);
}

void C_FlockingEntity::Draw(const float& fraction)
{
    int x = 0;
    int y = 0;
    DrawnCorner(fraction, x, y);
    C_Graphics* graphics = C_Graphics::GetInstance();
    const C_Rect clip{0, graphics->width, 0, graphics->height};
    graphics->DrawSprite(spriteIndex, x, y, clip, frame);
}

void C_FlockingEntity::DrawnCorner(const float& fraction, int& x, int& y) const
{
    C_Vector2 drawn = *previousPosition;
    if (*position != *previousPosition)
    {
        // From 10 to 20 at fraction 0.25 this gives 12.5, drawn at pixel 12.
        drawn = (*position - *previousPosition) * fraction;
        drawn += *previousPosition;
    }
    x = ToPixel(drawn.x);
    y = ToPixel(drawn.y);
}

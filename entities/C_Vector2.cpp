/*
 * Does the component-wise arithmetic for positions and velocities; only += changes its own vector,
 * the other operators return a new value or a bool.
 */
#include "entities/C_Vector2.h"

#include <cmath>

C_Vector2 C_Vector2::operator-(const C_Vector2& other) const
{
    return C_Vector2(x - other.x, y - other.y);
}

C_Vector2 C_Vector2::operator/(float scalar) const
{
    // A zero scalar is not caught here; callers test their divisor first.
    return C_Vector2(x / scalar, y / scalar);
}

C_Vector2 C_Vector2::operator*(float scalar) const
{
    return C_Vector2(x * scalar, y * scalar);
}

C_Vector2& C_Vector2::operator+=(const C_Vector2& other)
{
    x = x + other.x;
    y = y + other.y;
    return *this;
}

bool C_Vector2::operator==(const C_Vector2& other) const
{
    // Exact comparison: a NaN component makes a vector unequal even to itself.
    return x == other.x && y == other.y;
}

float C_Vector2::Length() const
{
    const float squared = x * x + y * y;
    return std::sqrt(squared);
}

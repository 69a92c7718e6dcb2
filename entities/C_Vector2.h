#pragma once
// A position or velocity in screen pixels (x right, y down). Every operation
// stores each resulting component as a 32-bit float.

class C_Vector2
{
public:
    float x;
    float y;

    C_Vector2() : x(0.0f), y(0.0f) {}
    C_Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    C_Vector2 operator-(const C_Vector2& other) const;
    C_Vector2 operator/(float scalar) const;
    C_Vector2 operator*(float scalar) const;
    C_Vector2& operator+=(const C_Vector2& other);
    bool operator==(const C_Vector2& other) const;
    bool operator!=(const C_Vector2& other) const { return !(*this == other); }

    // x * x + y * y is stored as a float first, then its square root is taken.
    float Length() const;
};

#pragma once
// The shortest decimal text of a float that reads back as the same float, in the form
// std::to_chars(float) gives it: the fewest significant digits (the nearest such
// decimal where several have as few), written in fixed notation unless scientific
// notation ("1.5e+20", "1e-07") is shorter. Built on snprintf and strtof only, so the
// text is the same with every standard library, including those without a
// floating-point std::to_chars: the browser build's (Debian's emscripten 3.1.6, whose
// libc++ has none).

#include <string>

class FloatText
{
public:
    // Finite values only; the caller writes infinities and NaNs its own way.
    static std::string Shortest(float value);
};

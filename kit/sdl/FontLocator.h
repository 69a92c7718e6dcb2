#pragma once
// Finds a font file through fontconfig.

#include <string>

class FontLocator
{
public:
    // Returns the file of fontconfig's best match for pattern ("Arial:bold"), or an
    // empty string when fontconfig knows no font at all.
    static std::string Find(const char* pattern);
};

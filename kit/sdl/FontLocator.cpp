/*
 * Loads a fontconfig configuration for each call, matches the pattern against it and destroys it
 * before returning.
 */
#include "kit/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

std::string FontLocator::Find(const char* pattern)
{
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return file;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (wanted)
    {
        // FcFontMatch needs both substitutions done on the pattern first.
        FcConfigSubstitute(config, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, wanted, &result);
        FcChar8* path = nullptr;
        // path points into match's own storage, so file takes its copy before match is destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(wanted);
    }
    FcConfigDestroy(config);
    return file;
}

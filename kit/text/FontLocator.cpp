/*
 * Turns a font pattern into a file path in two stages. Find first asks fontconfig, where it is
 * built in, and takes any path it gives. Failing that, it walks the existing font folders for a
 * fixed list of file names, and the pattern plays no part. An empty string means "not found" at
 * each stage, and no state is kept between calls except the constant name list.
 */
#include "kit/text/FontLocator.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if KIT_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace
{
std::string Lowered(std::string text)
{
    // Goes through unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII names can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

#if KIT_HAVE_FONTCONFIG
std::string FindThroughFontconfig(const char* pattern)
{
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return file;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (wanted)
    {
        // Both substitutions must come before FcFontMatch: they apply the configuration's rules
        // and fill in what the pattern leaves open.
        FcConfigSubstitute(config, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, wanted, &result);
        FcChar8* path = nullptr;
        // The path belongs to match, so it is copied into file before the pattern is destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(wanted);
    }
    FcConfigDestroy(config);
    return file;
}
#endif
}

std::string FontLocator::Find(const char* pattern)
{
#if KIT_HAVE_FONTCONFIG
    std::string file = FindThroughFontconfig(pattern);
    if (!file.empty())
        return file;
#else
    (void)pattern;
#endif
    return FindInFolders(UsualFolders(), FallbackNames());
}

const std::vector<std::string>& FontLocator::FallbackNames()
{
    // The position in this list is the rank FindInFolders compares, so reordering it changes which
    // font wins.
    static const std::vector<std::string> names{
        "arialbd.ttf",           "Arial Bold.ttf",      "LiberationSans-Bold.ttf",
        "Arimo-Bold.ttf",        "DejaVuSans-Bold.ttf", "FreeSansBold.ttf",
        "NotoSans-Bold.ttf",     "Verdana Bold.ttf",    "verdanab.ttf",
    };
    return names;
}

std::vector<std::string> FontLocator::UsualFolders()
{
    std::vector<std::string> candidates;
    // An empty HOME is passed over too; it would otherwise yield folders at the root, such as
    // /.fonts.
    if (const char* home = std::getenv("HOME"); home && *home)
    {
        candidates.push_back(std::string(home) + "/.local/share/fonts");
        candidates.push_back(std::string(home) + "/.fonts");
        candidates.push_back(std::string(home) + "/Library/Fonts");
    }
    if (const char* windows = std::getenv("WINDIR"); windows && *windows)
        candidates.push_back(std::string(windows) + "/Fonts");
    for (const char* folder : {"/usr/local/share/fonts", "/usr/share/fonts", "/Library/Fonts",
                               "/System/Library/Fonts"})
        candidates.push_back(folder);
    std::vector<std::string> folders;
    for (const std::string& folder : candidates)
    {
        std::error_code error;
        // With an error code, a folder that is missing or cannot be examined is left out instead
        // of throwing.
        if (std::filesystem::is_directory(folder, error))
            folders.push_back(folder);
    }
    return folders;
}

std::string FontLocator::FindInFolders(const std::vector<std::string>& folders,
                                       const std::vector<std::string>& names)
{
    std::vector<std::string> wanted;
    for (const std::string& name : names)
        wanted.push_back(Lowered(name));
    std::string best;
    // The count of names stands for "nothing found yet". Only ranks below bestRank are tried, so
    // once DejaVuSans-Bold.ttf (rank 4) is found, just ranks 0 to 3 can replace it, and a second
    // copy in a later folder does not. With no names it starts at 0 and nothing is searched.
    std::size_t bestRank = wanted.size();
    namespace fs = std::filesystem;
    for (const std::string& folder : folders)
    {
        // Made anew for each folder, so a failed walk ends that folder's search only.
        std::error_code error;
        fs::recursive_directory_iterator entry(
            folder, fs::directory_options::skip_permission_denied, error);
        // The first choice ends the search; nothing can rank above it.
        for (; !error && bestRank > 0 && entry != fs::recursive_directory_iterator();
             entry.increment(error))
        {
            const std::string name = Lowered(entry->path().filename().string());
            for (std::size_t rank = 0; rank < bestRank; ++rank)
            {
                // The name is compared first, so the file's type is looked up only for a match; a
                // directory bearing a font's name is not taken.
                if (name == wanted[rank] && entry->is_regular_file(error))
                {
                    best = entry->path().string();
                    bestRank = rank;
                    break;
                }
            }
        }
        if (bestRank == 0)
            break;
    }
    return best;
}

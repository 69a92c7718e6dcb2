#pragma once
// Finds the kit's font file: through fontconfig where the kit is built with it,
// otherwise (or when fontconfig knows no font) by name in the usual font folders.

#include <string>
#include <vector>

class FontLocator
{
public:
    // Returns the file of the best match for pattern ("Arial:bold"), or an empty
    // string when no font is found.
    static std::string Find(const char* pattern);

    // The files looked for without fontconfig, best first: Arial Bold and the bold
    // sans faces that stand in for it.
    static const std::vector<std::string>& FallbackNames();
    // The usual font folders of Linux, macOS and Windows that exist here, the user's
    // own first.
    static std::vector<std::string> UsualFolders();
    // The file under the folders (searched to any depth) whose name comes first in
    // names, compared without regard to case; empty when none is there.
    static std::string FindInFolders(const std::vector<std::string>& folders,
                                     const std::vector<std::string>& names);
};

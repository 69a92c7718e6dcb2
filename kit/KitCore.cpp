#include "kit/KitCore.h"

#include "kit/KitLog.h"

namespace
{
KitCore* currentCore = nullptr;
// The program's record: set once at the kit's entry, before anything reads it.
KitProgram currentProgram{"kit", "Kit", ""};
}

const KitProgram& GetKitProgram()
{
    return currentProgram;
}

void SetKitProgram(const KitProgram& program)
{
    currentProgram = program;
}

KitCore* GetKitCore()
{
    if (!currentCore)
        KitLog::Info("Kit core system not created");
    return currentCore;
}

void SetKitCore(KitCore* core)
{
    currentCore = core;
}

void KitLogError(const char* text)
{
    KitLog::Error(text);
}

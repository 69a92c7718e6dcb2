#include "kit/KitCore.h"

#include "kit/KitLog.h"

namespace
{
KitCore* currentCore = nullptr;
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

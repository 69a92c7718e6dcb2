// A stand-in for the Windows Imaging Component's DLL (windowscodecs.dll) whose image
// decoder never comes: the class factory that COM asks it for waits for ever, as a
// decoder that runs away would. It also exports the one function the program imports
// from the DLL by name, which is never reached. Built by wine/faults.sh with mingw-w64.

#include <windows.h>

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID, REFIID, void** out)
{
    *out = nullptr;
    for (;;)
        Sleep(INFINITE);
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow()
{
    return S_FALSE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI WICConvertBitmapSource(REFGUID, void*, void** out)
{
    *out = nullptr;
    return E_NOTIMPL;
}

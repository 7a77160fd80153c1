#pragma once
// Symbols are hidden by default; what another library may call is marked.
//
// On Windows the mark is dllexport in every library, the defining one and its
// users alike: GCC exports only what a translation unit defines (an exported
// class's members defined out of line, never its inline ones), and the MinGW
// linker reaches a user's references through the import library, so one mark
// serves both sides. A DLL that carries any mark exports nothing else.
#if defined(_WIN32)
#define SF9_EXPORT __declspec(dllexport)
#else
#define SF9_EXPORT __attribute__((visibility("default")))
#endif

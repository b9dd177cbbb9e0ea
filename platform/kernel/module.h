// Modules, their resources, procedure instances, and the debugger line.
#pragma once

#include "platform/types.h"

struct StringResource {
    WORD id;
    const char* text;
};

struct DialogTemplate;

struct DialogResource {
    WORD id;
    const DialogTemplate* dialog;
};

struct HelpTopic {
    DWORD context;
    const char* title;
    const char* text;
};

struct HelpResource {
    const char* file; // e.g. "control.hlp", matched without regard to case
    const HelpTopic* topics;
    std::uint16_t topicCount;
};

// What a module holds, given to the layer by the program at start.
struct ModuleResources {
    const char* moduleName;
    const char* description;
    const StringResource* strings;
    std::uint16_t stringCount;
    const DialogResource* dialogs;
    std::uint16_t dialogCount;
    const HelpResource* help;
    std::uint16_t helpCount;
};

// Registers the module and returns its instance handle.
HINSTANCE RegisterModule(const ModuleResources& resources);
const ModuleResources* ModuleOf(HINSTANCE instance);
// `name` is MAKEINTRESOURCE(id) or the same number as text, "#2003".
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, const char* name);
const HelpTopic* FindHelpTopic(const char* file, DWORD context);

std::int16_t LoadString(HINSTANCE instance, UINT id, char* out, std::int16_t size);

FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance);
void FreeProcInstance(FARPROC procedure);
FARPROC GetProcAddress(HINSTANCE module, const char* name);

// For tests: procedure instances made and not yet freed.
std::int32_t LiveProcInstances();

// Written to standard error only when NIMBREL_DEBUG is set.
void OutputDebugString(const char* text);

template <typename Procedure> FARPROC AsFarProc(Procedure procedure)
{
    return reinterpret_cast<FARPROC>(procedure);
}
template <typename Procedure> Procedure FromFarProc(FARPROC procedure)
{
    return reinterpret_cast<Procedure>(procedure);
}

/*
 * Keeps a table of pointers to the resources that programs register, and answers look-ups of
 * dialogs, help topics and strings by walking the arrays behind them. An instance handle is a
 * position in that table plus one, so 0 names no module. Only the pointers are stored, so the
 * resources must stay alive as long as look-ups are made. A separate counter follows procedure
 * instances as they are made and freed.
 */
#include "platform/kernel/module.h"

#include "platform/kernel/failures.h"
#include "platform/kernel/text.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Instance h names modules[h - 1].
struct ModuleTableRecord {
    std::vector<const ModuleResources*> modules;
    std::int32_t liveProcInstances = 0;
};

ModuleTableRecord ModuleTable;

// A resource named by text "#2003" is resource 2003.
std::optional<WORD> ResourceNumber(const char* name)
{
    if (IsIntResource(name))
        return ResourceId(name);
    // A lone "#" and a name without it, such as "MAIN", have no number.
    if (name[0] != '#' || name[1] == 0)
        return std::nullopt;
    DWORD number = 0;
    for (const char* p = name + 1; *p; ++p) {
        // Giving up past 0xFFFF keeps a long run of digits from overflowing: 65535 and one more
        // digit make at most 655359, and a further digit ends the parse.
        if (*p < '0' || *p > '9' || number > 0xFFFF)
            return std::nullopt;
        number = number * 10 + static_cast<DWORD>(*p - '0');
    }
    return number <= 0xFFFF ? std::optional<WORD>(static_cast<WORD>(number)) : std::nullopt;
}

const char* StringOf(const ModuleResources& module, UINT id)
{
    for (std::uint16_t i = 0; i < module.stringCount; ++i)
        if (module.strings[i].id == id)
            return module.strings[i].text;
    return nullptr;
}

} // namespace

HINSTANCE RegisterModule(const ModuleResources& resources)
{
    auto& modules = ModuleTable.modules;
    // Registering the same object again gives its first handle. The test is by address, so an
    // equal copy gets a handle of its own.
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (modules[i] == &resources)
            return static_cast<HINSTANCE>(i + 1);
    modules.push_back(&resources);
    return static_cast<HINSTANCE>(modules.size());
}

const ModuleResources* ModuleOf(HINSTANCE instance)
{
    if (instance == 0 || instance > ModuleTable.modules.size())
        return nullptr;
    return ModuleTable.modules[instance - 1];
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, const char* name)
{
    const ModuleResources* module = ModuleOf(instance);
    if (!module || !name)
        return nullptr;
    std::optional<WORD> id = ResourceNumber(name);
    if (!id)
        return nullptr;
    for (std::uint16_t i = 0; i < module->dialogCount; ++i)
        if (module->dialogs[i].id == *id)
            return module->dialogs[i].dialog;
    return nullptr;
}

const HelpTopic* FindHelpTopic(const char* file, DWORD context)
{
    if (!file)
        return nullptr;
    // No instance is passed, so the modules are searched in the order they were registered. A file
    // that matches but lacks the context does not end the search; a later entry of the same name
    // may have it.
    for (const ModuleResources* module : ModuleTable.modules)
        for (std::uint16_t h = 0; h < module->helpCount; ++h) {
            const HelpResource& help = module->help[h];
            if (lstrcmpi(help.file, file) != 0)
                continue;
            for (std::uint16_t t = 0; t < help.topicCount; ++t)
                if (help.topics[t].context == context)
                    return &help.topics[t];
        }
    return nullptr;
}

std::int16_t LoadString(HINSTANCE instance, UINT id, char* out, std::int16_t size)
{
    if (!out || size <= 0)
        return 0;
    const ModuleResources* module = ModuleOf(instance);
    const char* text = module ? StringOf(*module, id) : nullptr;
    std::int16_t count = 0;
    // One place is kept for the closing zero: "Hello" with size 4 gives "Hel" and returns 3. An
    // unknown instance or id gives an empty string and 0.
    if (text)
        while (count < size - 1 && text[count]) {
            out[count] = text[count];
            ++count;
        }
    out[count] = 0;
    return count;
}

// Our procedures need no data-segment thunk: the instance is the procedure.
FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE)
{
    if (!procedure || ShouldFail(Failure::MakeProcInstance))
        return nullptr;
    ++ModuleTable.liveProcInstances;
    return procedure;
}

void FreeProcInstance(FARPROC procedure)
{
    // Freeing only counts, and the count stops at 0, so a surplus call cannot make it negative.
    if (procedure && ModuleTable.liveProcInstances > 0)
        --ModuleTable.liveProcInstances;
}

std::int32_t LiveProcInstances()
{
    return ModuleTable.liveProcInstances;
}

// Modules here export nothing to lookups by name.
FARPROC GetProcAddress(HINSTANCE, const char*)
{
    return nullptr;
}

void OutputDebugString(const char* text)
{
    if (text && std::getenv("NIMBREL_DEBUG"))
        std::fprintf(stderr, "%s\n", text);
}

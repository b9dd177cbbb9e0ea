// Basic types of the platform layer: 16-bit handles and integers, the
// structures that cross the API, and the far-pointer convention for lParam.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint16_t;
using LONG = std::int32_t;
using BOOL = std::int16_t;
using WPARAM = std::uint16_t;
using LPARAM = std::int32_t;
using LRESULT = std::int32_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Every handle is a 16-bit value, so that a window handle fits into the high
// or low word of an lParam as the messages pack it.
using HANDLE = std::uint16_t;
using HWND = HANDLE;
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HPALETTE = HANDLE;
using HBRUSH = HANDLE;
using HGLOBAL = HANDLE;
using HINSTANCE = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HMENU = HANDLE;
using HHOOK = HANDLE;

// A local block with LMEM_FIXED is addressed by its handle directly.
using HLOCAL = void*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(std::int16_t code, WPARAM, LPARAM);
using FARPROC = void (*)();

constexpr WORD LOWORD(DWORD value)
{
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(DWORD value)
{
    return static_cast<WORD>(value >> 16);
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high)
{
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Resources are named by number; the number travels in a name pointer. Such
// a pointer points into a block set aside for the purpose, one byte per
// number, so no name held anywhere else is ever taken for a number, wherever
// the program's data lies (a wasm build puts its strings at low addresses).
extern char resourceNumberNames[0x10000];
constexpr const char* MAKEINTRESOURCE(WORD id)
{
    return resourceNumberNames + id;
}
inline std::uintptr_t OffsetInResourceNumbers(const char* name)
{
    return reinterpret_cast<std::uintptr_t>(name) -
           reinterpret_cast<std::uintptr_t>(resourceNumberNames);
}
inline bool IsIntResource(const char* name)
{
    return OffsetInResourceNumbers(name) < sizeof resourceNumberNames;
}
inline WORD ResourceId(const char* name)
{
    return static_cast<WORD>(OffsetInResourceNumbers(name));
}

struct POINT {
    std::int16_t x;
    std::int16_t y;
};

struct RECT {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// A pointer does not fit into a 32-bit lParam on this machine, so pointers
// that travel in an lParam are registered and passed as a 32-bit token,
// the way a segment:offset address once travelled. Tokens are reused in a
// ring, so a token is good for the message that carries it.
LPARAM FarPointer(const void* address);
void* FarPointerTarget(LPARAM token);

template <typename T> T* FarPointerAs(LPARAM token)
{
    return static_cast<T*>(FarPointerTarget(token));
}

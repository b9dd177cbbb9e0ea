#include "platform/types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(ResourceNames, EveryNumberTravelsInANamePointerAndComesBack)
{
    for (WORD id : {WORD{0}, WORD{1}, WORD{100}, WORD{32512}, WORD{0xFFFF}}) {
        const char* name = MAKEINTRESOURCE(id);
        EXPECT_NE(name, nullptr) << id;
        EXPECT_TRUE(IsIntResource(name)) << id;
        EXPECT_EQ(ResourceId(name), id);
    }
}

// The old rule took any pointer below 64 KiB for a number; a wasm build keeps
// its strings from address 1024 on, so a class name there was refused. The
// pointers below are only compared, never read.
TEST(ResourceNames, ANameIsANameAtAnyAddress)
{
    std::string heapName = "WindowsScreenSaverClass";
    for (std::uintptr_t address :
         {std::uintptr_t{1}, std::uintptr_t{1024}, std::uintptr_t{0xFFFF}, std::uintptr_t{0x10000},
          reinterpret_cast<std::uintptr_t>("static name"),
          reinterpret_cast<std::uintptr_t>(heapName.c_str())})
        EXPECT_FALSE(IsIntResource(reinterpret_cast<const char*>(address))) << address;
    EXPECT_FALSE(IsIntResource(nullptr));
    EXPECT_FALSE(IsIntResource(MAKEINTRESOURCE(0xFFFF) + 1)) << "just past the last number";
}

#pragma once

#include <cstdint>

namespace tarvo::backplane {

// The backplane slot library as the program uses it: a slot number gives the slot's base
// address, and reading the byte at that address gives the module's identification code.
class SlotBus {
public:
    virtual ~SlotBus() = default;
    virtual std::uint32_t GetSlotAddr(std::uint8_t slot) = 0;
    virtual std::uint8_t IoReadByte(std::uint32_t address) = 0;
};

}  // namespace tarvo::backplane

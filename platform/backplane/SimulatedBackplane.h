#pragma once

#include "platform/backplane/Rack.h"
#include "platform/backplane/SlotBus.h"

#include <cstdint>

namespace tarvo::backplane {

// A backplane whose slots hold the codes of a Rack.
// Slot s (1..7) has the made-up I/O base address 0x4000'0000 + s * 0x1000; reading that address
// gives the slot's code. Every other address reads 0xFF, as a floating bus does, and a slot
// outside 1..7 has address 0.
class SimulatedBackplane : public SlotBus {
public:
    static constexpr std::uint32_t kIoBase = 0x4000'0000;
    static constexpr std::uint32_t kSlotStride = 0x1000;
    static constexpr std::uint8_t kFloatingBus = 0xFF;

    explicit SimulatedBackplane(const Rack& rack) : rack_(rack) {}

    static constexpr std::uint32_t slotBaseAddress(std::uint8_t slot)
    {
        return slot >= kFirstSlot && slot <= kLastSlot ? kIoBase + slot * kSlotStride : 0;
    }

    std::uint32_t GetSlotAddr(std::uint8_t slot) override;
    std::uint8_t IoReadByte(std::uint32_t address) override;

    const Rack& rack() const { return rack_; }

private:
    Rack rack_;
};

}  // namespace tarvo::backplane

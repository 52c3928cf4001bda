/*
 * Serves slot-bus calls from a stored rack, turning slots into addresses and addresses back into
 * slots.
 */
#include "platform/backplane/SimulatedBackplane.h"

namespace tarvo::backplane {

std::uint32_t SimulatedBackplane::GetSlotAddr(std::uint8_t slot)
{
    return slotBaseAddress(slot);
}

std::uint8_t SimulatedBackplane::IoReadByte(std::uint32_t address)
{
    // Bounds come first so the rack index stays a valid slot: 0x4000'3000 gives 0x3000 / 0x1000 =
    // 3, while 0x4000'3001 fails the remainder test.
    if (address >= kIoBase + kFirstSlot * kSlotStride && address <= kIoBase + kLastSlot * kSlotStride &&
        (address - kIoBase) % kSlotStride == 0)
        return rack_[(address - kIoBase) / kSlotStride];
    return kFloatingBus;
}

}  // namespace tarvo::backplane

/*
 * Builds small racks, turns slot numbers into bus addresses with GetSlotAddr and passes those
 * addresses to IoReadByte. A slot's base address yields the code the rack holds for it, while the
 * other addresses tried read 0xFF. The read tests take their addresses from the mapping, so a
 * wrong mapping shows up in them as well.
 */
#include "platform/backplane/SimulatedBackplane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace tarvo::backplane {
namespace {

Rack sampleRack()
{
    Rack rack;
    rack[1] = 'U';
    rack[2] = 'R';
    rack[3] = 67;
    rack[5] = 'S';
    rack[7] = 0xFF;
    return rack;
}

TEST(SimulatedBackplane, SlotAddressesAreDistinctAndDocumented)
{
    SimulatedBackplane bus(sampleRack());
    std::set<std::uint32_t> seen;
    for (std::uint8_t slot = 1; slot <= 7; ++slot) {
        const std::uint32_t address = bus.GetSlotAddr(slot);
        // Each slot's base lies 0x1000 above the one before: slot 3 gives 0x4000'3000 and slot 7
        // gives 0x4000'7000.
        EXPECT_EQ(address, 0x4000'0000u + slot * 0x1000u) << "slot " << int(slot);
        seen.insert(address);
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST(SimulatedBackplane, SlotOutsideOneToSevenHasAddressZero)
{
    SimulatedBackplane bus(sampleRack());
    for (const std::uint8_t slot : {std::uint8_t{0}, std::uint8_t{8}, std::uint8_t{9}, std::uint8_t{255}})
        EXPECT_EQ(bus.GetSlotAddr(slot), 0u) << "slot " << int(slot);
}

TEST(SimulatedBackplane, BaseAddressReadsTheSlotsCode)
{
    const Rack rack = sampleRack();
    SimulatedBackplane bus(rack);
    for (std::uint8_t slot = 1; slot <= 7; ++slot)
        EXPECT_EQ(bus.IoReadByte(bus.GetSlotAddr(slot)), rack[slot]) << "slot " << int(slot);
}

TEST(SimulatedBackplane, DefaultRackReadsAsDiscoveryExpects)
{
    SimulatedBackplane bus(defaultRack());
    const std::array<std::uint8_t, 8> expected{0, 0, 'R', 0, 'E', 0, 'D', 0xFF};
    for (std::uint8_t slot = 1; slot <= 7; ++slot)
        EXPECT_EQ(bus.IoReadByte(bus.GetSlotAddr(slot)), expected[slot]) << "slot " << int(slot);
}

TEST(SimulatedBackplane, EveryOtherAddressReadsFloatingBus)
{
    SimulatedBackplane bus(sampleRack());
    const std::uint32_t base1 = 0x4000'1000;
    const std::uint32_t base7 = 0x4000'7000;
    // The entry with 256u equals 0x4010'1000, which is slot number 257; a decoder that cut the
    // number to eight bits would take it for slot 1 and return 'U'.
    for (const std::uint32_t address :
         {0u, base1 - 1, base1 + 1, base1 + 0x800, 0x4000'0000u, base7 + 1, base7 + 0x1000, 0x4001'0000u,
          0x4000'0000u + 256u * 0x1000u + 0x1000u, 0xFFFF'FFFFu, 0x0000'1000u, 0x5000'1000u})
        EXPECT_EQ(bus.IoReadByte(address), 0xFF) << std::hex << address;
}

TEST(SimulatedBackplane, KeepsItsOwnCopyOfTheRack)
{
    Rack rack = sampleRack();
    SimulatedBackplane bus(rack);
    // Changing the caller's rack after construction must not reach the bus, so the read below
    // still gives 'U'.
    rack[1] = 'D';
    EXPECT_EQ(bus.IoReadByte(bus.GetSlotAddr(1)), 'U');
}

}  // namespace
}  // namespace tarvo::backplane

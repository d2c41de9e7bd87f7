// A container on the spare rooms gets a node's room back for the next node, keeps working for
// requests of several elements, and (under AddressSanitizer) leaves every room to the heap.
#include "engine/SpareRoom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {
using Entry = std::pair<const int64_t, std::string>;
using SpareMap = std::multimap<int64_t, std::string, std::less<int64_t>, eng::SpareRoomAllocator<Entry>>;
}  // namespace

TEST(SpareRoomTest, AMapNodeLeavesItsRoomToTheNextAndTheEntriesKeepTheirOrder) {
    SpareMap entries;
    entries.emplace(2, "second");
    entries.emplace(1, "first");
    entries.emplace(2, "third");  // after the earlier entry of its key
    std::vector<std::string> order;
    for (const auto& [tick, name] : entries) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));

    const void* room = &*entries.begin();
    entries.erase(entries.begin());
    entries.emplace(7, "again");
#if defined(__SANITIZE_ADDRESS__)
    (void)room;  // every room is the heap's, so that a use after the end is caught
#else
    EXPECT_EQ(static_cast<const void*>(&*std::prev(entries.end())), room) << "the freed node's room is taken again";
#endif
}

TEST(SpareRoomTest, SeveralElementsAtOnceComeFromTheHeap) {
    eng::SpareRoomAllocator<int> rooms;
    int* many = rooms.allocate(5);
    for (int i = 0; i < 5; ++i) many[i] = i;
    EXPECT_EQ(many[4], 4);
    rooms.deallocate(many, 5);
    std::vector<int, eng::SpareRoomAllocator<int>> grown;
    for (int i = 0; i < 100; ++i) grown.push_back(i);
    EXPECT_EQ(grown.back(), 99);
}

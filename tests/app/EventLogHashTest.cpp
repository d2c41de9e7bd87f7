#include "app/EventLogHash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The log names what happened: the combatant id after a key's event name is counted from the
// hash's base, and nothing else in the key is read as an id.
TEST(EventLogHashTest, OnlyTheIdAfterTheEventNameIsMadeRelative) {
    struct Case { std::string key, logged; };
    const std::vector<Case> cases = {
        {"STARTOFCOMBAT", "STARTOFCOMBAT"},
        {"ENDOFPLAYERTURN2", "ENDOFPLAYERTURN2"},             // a name that ends in a digit
        {"ONBUFFDEBUFFUPDATED12POWER", "ONBUFFDEBUFFUPDATED2POWER"},
        {"HPDAMAGETAKEN13", "HPDAMAGETAKEN3"},
        {"DIRECTHPDAMAGETAKEN11", "DIRECTHPDAMAGETAKEN1"},    // the longest name that fits
        {"ENDOFPLAYERTURN15", "ENDOFPLAYERTURN5"},
        {"NOTANEVENT12", "NOTANEVENT12"},                    // no event name: left whole
        {"", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        EventLogHash hash;
        hash.idBase = 10;
        hash.log = &log;
        hash.Add(c.key);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], c.logged) << c.key;
    }
}

#include "app/EventLogHash.h"
#include "app/GameHost.h"
#include "core/GameSession.h"
#include "fight/FightSession.h"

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

// The scope hears the bus's posts, keys taken apart once when the bus first met them, and hashes
// them as the texts themselves would be hashed; the screen's cues stay out of the log.
TEST(EventLogHashTest, TheScopeHashesThePostsAsTheirTextsWouldBeHashed) {
    using ET = ObserverManager::EventType;
    GameHost host({.assets = CARDMIRE_TEST_ASSETS});
    ObserverManager& bus = Session().bus;
    const int base = FightSession::Current().idCounter;
    const std::vector<std::string> keys = {
        "STARTOFCOMBAT", std::string(ObserverManager::Key(ET::HPDAMAGETAKEN, base + 3)),
        std::string(ObserverManager::Key(ET::ONBUFFDEBUFFUPDATED, base + 12, "POWER")), "NOTANEVENT7", "STARTOFCOMBAT"};
    std::vector<std::string> scopeLog;
    uint64_t scopeValue = 0;
    {
        EventLogHashScope scope(&scopeLog);
        for (int round = 0; round < 2; ++round) {  // the second round meets keys already interned
            for (const std::string& key : keys) bus.PostMessage(key);
            bus.PostMessage(ET::DAMAGESOUND);
        }
        scopeValue = scope.Value();
    }
    bus.PostMessage("STARTOFCOMBAT");  // after the scope: heard by nobody

    std::vector<std::string> log;
    EventLogHash byText;
    byText.idBase = base;
    byText.log = &log;
    for (int round = 0; round < 2; ++round)
        for (const std::string& key : keys) byText.Add(key);
    EXPECT_EQ(scopeLog, log);
    EXPECT_EQ(scopeValue, byText.value);
    EXPECT_EQ(log[1], "HPDAMAGETAKEN3");
}

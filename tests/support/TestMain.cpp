// Shared main of every test program: quiet logging (captured by eng::LogCapture where a test
// needs it), a strict event bus, then GoogleTest.
#include "core/ObserverManager.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    eng::InitLogging({}, /*quietStderr=*/true);
    // The bus logs a refused subscription or a throwing handler and goes on; in a test either
    // is a mistake, so it fails the test that is running (the bus's own tests of those rules
    // hear of them through an ObserverManager::ProblemScope instead).
    ObserverManager::SetProblemHandler([](const std::string& problem) { ADD_FAILURE() << "event bus: " << problem; });
    return RUN_ALL_TESTS();
}

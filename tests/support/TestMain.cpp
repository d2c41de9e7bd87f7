// Shared main of every test program: quiet logging (captured by eng::LogCapture where a test
// needs it), then GoogleTest.
#include "engine/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    eng::InitLogging({}, /*quietStderr=*/true);
    return RUN_ALL_TESTS();
}

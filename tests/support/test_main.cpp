/*
 * Runs tests that need no application object, once gtest has taken its own arguments from the
 * command line.
 */
#include <gtest/gtest.h>

#include "platform/core/Synchronize.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    UseTestPrefix(argv[0]);
    UseEnvironmentLocale();
    SetMainThread();
    MakeFreshRunIfAsked(argc, argv);
    return RUN_ALL_TESTS();
}

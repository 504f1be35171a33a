// The lock-key status read from and set on an X server: each test starts a virtual X
// server (Xvfb), runs itself again on it, and there toggles the lock keys as a keyboard
// would (xdotool). Skipped, saying why, where neither can be started.
#include <gtest/gtest.h>

#include <string>

#include "components/controls/Owsystem.h"
#include "platform/forms/TestInput.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualX.h"

namespace {

// Presses a key on the X server the application talks to, as the keyboard would.
void PressOnX(const char* KeySym)
{
    const std::string out = (TestDir("lockkeys-on-x") / "xdotool.txt").string();
    ASSERT_EQ(WaitExit(Spawn({"xdotool", "key", KeySym}, {}, out)), 0) << ReadBytes(out);
}

// Runs the loop until the watched keys become Want (the component polls every 100 ms).
bool KeysBecome(TOwKeyStatus& K, TOwKeyStateTypes Want)
{
    for (int i = 0; i < 50 && K.Keys() != Want; ++i)
        TestInput::RunFor(100);
    return K.Keys() == Want;
}

TEST(KeyStatusOnX, LockKeysAreReadAsTheKeyboardTogglesThem)
{
    ON_VIRTUAL_X({"xdotool"}, "640x480x24");
    // Here on the X server: all locks off at the start.
    TOwKeyStatus k(nullptr);
    int changes = 0;
    k.OnChange = [&](TObject*) { ++changes; };
    k.SetMonitorEvents(true);
    ASSERT_TRUE(KeysBecome(k, 0));
    EXPECT_EQ(changes, 0);
    PressOnX("Caps_Lock");
    ASSERT_TRUE(KeysBecome(k, 1u << ksCAPS));
    EXPECT_EQ(changes, 1);
    PressOnX("Num_Lock");
    ASSERT_TRUE(KeysBecome(k, (1u << ksCAPS) | (1u << ksNUM)));
    EXPECT_EQ(changes, 2);
    PressOnX("Caps_Lock");
    PressOnX("Num_Lock");
    ASSERT_TRUE(KeysBecome(k, 0));
    // Shift is no lock key.
    PressOnX("Shift_L");
    TestInput::RunFor(300);
    EXPECT_EQ(k.Keys(), 0u);
}

// What the server holds, read by a component of its own.
TOwKeyStateTypes ServerKeys()
{
    TOwKeyStatus probe(nullptr);
    probe.Timer();
    return probe.Keys();
}

// After a key press from another client: the server takes it in its own time.
bool ServerKeysBecome(TOwKeyStateTypes Want)
{
    for (int i = 0; i < 40 && ServerKeys() != Want; ++i)
        TestInput::RunFor(50);
    return ServerKeys() == Want;
}

constexpr TOwKeyStateTypes NUM = 1u << ksNUM, CAPS = 1u << ksCAPS, SCROLL = 1u << ksSCROLL;

TEST(KeyStatusOnX, WrittenKeysAreLockedOnTheServer)
{
    ON_VIRTUAL_X({"xdotool"}, "640x480x24");
    TOwKeyStatus k(nullptr);
    int changes = 0;
    k.OnChange = [&](TObject*) { ++changes; };
    // Num Lock already on while nobody watched: the write still reports once.
    PressOnX("Num_Lock");
    ASSERT_TRUE(ServerKeysBecome(NUM));
    k.SetKeys(NUM);
    EXPECT_EQ(changes, 1);
    k.SetMonitorEvents(true);
    TestInput::RunFor(300);
    EXPECT_EQ(k.Keys(), NUM);
    EXPECT_EQ(changes, 1);

    k.SetKeys(NUM | CAPS);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ServerKeys(), NUM | CAPS);
    TestInput::RunFor(300); // the ticks find what was written
    EXPECT_EQ(k.Keys(), NUM | CAPS);
    EXPECT_EQ(changes, 2);
    // The keyboard unlocks what the write locked.
    PressOnX("Caps_Lock");
    ASSERT_TRUE(KeysBecome(k, NUM));
    EXPECT_EQ(changes, 3);

    k.SetKeys(CAPS);
    EXPECT_EQ(ServerKeys(), CAPS);
    k.SetKeys(0);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(ServerKeys(), 0u);
    TestInput::RunFor(300);
    EXPECT_EQ(k.Keys(), 0u);
    EXPECT_EQ(changes, 5);
}

// Scroll Lock has no modifier on a plain X server: the write is kept, not undone by the
// ticks, until the server's own Scroll Lock moves; once a modifier is mapped to it, it is
// locked like the others.
TEST(KeyStatusOnX, ScrollLockIsKeptUntilTheServerCanLockIt)
{
    ON_VIRTUAL_X({"xdotool", "xmodmap"}, "640x480x24");
    TOwKeyStatus k(nullptr);
    int changes = 0;
    k.OnChange = [&](TObject*) { ++changes; };
    k.SetMonitorEvents(true);
    k.SetKeys(SCROLL);
    EXPECT_EQ(changes, 1);
    TestInput::RunFor(300);
    EXPECT_EQ(k.Keys(), SCROLL);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ServerKeys(), 0u);

    const std::string out = (TestDir("lockkeys-on-x") / "xmodmap.txt").string();
    ASSERT_EQ(WaitExit(Spawn({"xmodmap", "-e", "add mod3 = Scroll_Lock"}, {}, out)), 0) << ReadBytes(out);
    // The key, pressed on and off again, is the server's to tell once more.
    PressOnX("Scroll_Lock");
    ASSERT_TRUE(ServerKeysBecome(SCROLL));
    TestInput::RunFor(300);
    EXPECT_EQ(k.Keys(), SCROLL);
    PressOnX("Scroll_Lock");
    ASSERT_TRUE(KeysBecome(k, 0));
    EXPECT_EQ(changes, 2);

    k.SetKeys(SCROLL);
    EXPECT_EQ(ServerKeys(), SCROLL);
    PressOnX("Scroll_Lock");
    ASSERT_TRUE(KeysBecome(k, 0));
}

} // namespace

/*
 * Checks the guard that limits how many copies of the program run at once, using a named memory
 * record that holds a count and a window handle. CheckPreviousInstance returns true when the copy
 * is refused; an admitted copy raises the count and stores its window, and a refused one brings
 * the stored window forward. Release, or the guard's destruction, takes an admitted copy out of
 * the count again. Each simulated copy has its own names object over one shared world, so the
 * tests can read the record directly and watch it vanish with its last holder.
 */
#include "startup/instance_guard.h"

#include <gtest/gtest.h>

#include <functional>

#include "fakes/fake_platform.h"

namespace kelvora::startup {
namespace {

constexpr char16_t kPath[] = u"D:\\Setup\\Setup.exe";
constexpr char16_t kName[] = u"D:SetupSetup.exe";
using Layout = InstanceRecordLayout;

// Copies of the program are simulated by guards with their own platform objects that share
// one world of named memory blocks.
class InstanceGuardTest : public ::testing::Test {
 protected:
  struct Copy {
    explicit Copy(fakes::SharedMemoryWorld& world, fakes::FakeWindowActions& windows)
        : names(world), guard(names, windows) {}
    // Must stay above guard: members are built in this order and destroyed in reverse, so names is
    // ready when guard is constructed and still there when guard's destructor gives its place
    // back.
    fakes::FakeSharedMemoryNames names;
    InstanceGuard guard;
  };

  std::unique_ptr<Copy> Start() { return std::make_unique<Copy>(world, windows); }
  std::int32_t Count() { return world.ReadInt32(kName, Layout::kInstanceCountOffset); }
  std::int32_t StoredWindow() { return world.ReadInt32(kName, Layout::kWindowHandleOffset); }

  fakes::SharedMemoryWorld world;
  fakes::FakeWindowActions windows;
};

// A copy is identified by its path without backslashes. Letter case is kept, as "SETUP.EXE" shows,
// and a leading double backslash goes as well.
TEST(InstanceMappingName, EveryBackslashIsRemoved) {
  EXPECT_EQ(InstanceMappingName(kPath), kName);
  EXPECT_EQ(InstanceMappingName(u"\\\\srv\\share\\setup.exe"), u"srvsharesetup.exe");
  EXPECT_EQ(InstanceMappingName(u"C:\\Dir\\SETUP.EXE"), u"C:DirSETUP.EXE");
}

TEST_F(InstanceGuardTest, FirstCopyIsAdmittedAndGivesItsPlaceBack) {
  auto first = Start();
  EXPECT_FALSE(first->guard.CheckPreviousInstance(kPath, 0x10, 1));
  EXPECT_EQ(first->names.createdNames, std::vector<std::u16string>{kName});
  EXPECT_TRUE(first->guard.DecrementOnExit());
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(StoredWindow(), 0x10);

  auto observer = Start();  // another holder keeps the record alive
  // Without this handle the record would vanish on Release, and there would be no count left to
  // read.
  auto held = observer->names.OpenExisting(kName);
  first->guard.Release();
  EXPECT_EQ(Count(), 0);
  first->guard.Release();  // the exit step runs once
  EXPECT_EQ(Count(), 0);
}

TEST_F(InstanceGuardTest, SecondCopyIsRefusedAndBringsTheFirstForward) {
  auto first = Start();
  ASSERT_FALSE(first->guard.CheckPreviousInstance(kPath, 0x10, 1));
  windows.minimized.insert(0x10);

  auto second = Start();
  EXPECT_TRUE(second->guard.CheckPreviousInstance(kPath, 0x20, 1));
  EXPECT_FALSE(second->guard.DecrementOnExit());
  // The calls name window 16, which is 0x10 from the record, and not the second copy's own 0x20.
  // Restoring comes before raising.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"restore 16", "foreground 16"}));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(StoredWindow(), 0x10);

  second.reset();  // its exit step leaves the count alone
  EXPECT_EQ(Count(), 1);
}

TEST_F(InstanceGuardTest, AWindowThatIsNotMinimizedIsOnlyRaised) {
  auto first = Start();
  ASSERT_FALSE(first->guard.CheckPreviousInstance(kPath, 0x10, 1));
  auto second = Start();
  EXPECT_TRUE(second->guard.CheckPreviousInstance(kPath, 0x20, 1));
  EXPECT_EQ(windows.calls, std::vector<std::string>{"foreground 16"});
}

TEST_F(InstanceGuardTest, ACopyArrivingAtCountZeroIsAdmittedIntoTheOldRecord) {
  auto first = Start();
  ASSERT_FALSE(first->guard.CheckPreviousInstance(kPath, 0x10, 1));
  auto refused = Start();
  ASSERT_TRUE(refused->guard.CheckPreviousInstance(kPath, 0x20, 1));
  first.reset();  // the refused copy still holds the record, now at count 0
  EXPECT_EQ(Count(), 0);

  auto third = Start();
  // The record already exists, yet a count of 0 is below the limit of 1, so this copy is admitted
  // and its window replaces the stale 0x10.
  EXPECT_FALSE(third->guard.CheckPreviousInstance(kPath, 0x30, 1));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(StoredWindow(), 0x30);
}

TEST_F(InstanceGuardTest, RecordDisappearsWithItsLastHolder) {
  auto first = Start();
  ASSERT_FALSE(first->guard.CheckPreviousInstance(kPath, 0x10, 1));
  first.reset();
  EXPECT_EQ(world.Find(kName), nullptr);
  auto next = Start();
  EXPECT_FALSE(next->guard.CheckPreviousInstance(kPath, 0x40, 1));
  EXPECT_EQ(Count(), 1);
}

TEST_F(InstanceGuardTest, CopiesFromDifferentFoldersDoNotMeet) {
  auto a = Start();
  auto b = Start();
  // The names become "C:Asetup.exe" and "C:Bsetup.exe", so each copy creates its own record and is
  // the first in it.
  EXPECT_FALSE(a->guard.CheckPreviousInstance(u"C:\\A\\setup.exe", 0x10, 1));
  EXPECT_FALSE(b->guard.CheckPreviousInstance(u"C:\\B\\setup.exe", 0x20, 1));
  EXPECT_TRUE(windows.calls.empty());
}

TEST_F(InstanceGuardTest, LimitIsASignedComparisonWithTheCount) {
  auto first = Start();
  ASSERT_FALSE(first->guard.CheckPreviousInstance(kPath, 0x10, 2));
  auto second = Start();
  // The count of 1 is below the limit of 2, so the second copy is admitted. The third finds 2,
  // which is no longer below 2, and is refused.
  EXPECT_FALSE(second->guard.CheckPreviousInstance(kPath, 0x20, 2));
  EXPECT_EQ(Count(), 2);
  auto third = Start();
  EXPECT_TRUE(third->guard.CheckPreviousInstance(kPath, 0x30, 2));
  // A record created anew admits its first copy whatever the limit.
  auto zeroLimit = Start();
  EXPECT_FALSE(zeroLimit->guard.CheckPreviousInstance(u"C:\\Other\\setup.exe", 0x50, 0));
}

// Two copies started together: the second copy's whole check runs between two steps of the
// first one's. Exactly one of them is admitted, and the record names its window.
TEST(InstanceGuardRace, CopiesStartedTogetherAdmitExactlyOne) {
  const struct {
    const char* between;
    // A pointer to the hook member, so that one loop body can set either hook.
    std::function<void()> fakes::SharedMemoryWorld::*hook;
  } cases[] = {
      {"the first copy's creation of the record and its count",
       &fakes::SharedMemoryWorld::onceAfterCreate},
      {"the first copy's reading of the count and its update",
       &fakes::SharedMemoryWorld::onceAfterRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.between);
    fakes::SharedMemoryWorld world;
    fakes::FakeWindowActions windows;
    fakes::FakeSharedMemoryNames firstNames(world);
    fakes::FakeSharedMemoryNames secondNames(world);
    InstanceGuard first(firstNames, windows);
    InstanceGuard second(secondNames, windows);
    bool secondRefused = false;
    // Runs inside the call on the next line, at the step the hook stands for. If the hook never
    // ran, both results would be false and the first expectation below would fail.
    world.*c.hook = [&] { secondRefused = second.CheckPreviousInstance(kPath, 0x20, 1); };
    const bool firstRefused = first.CheckPreviousInstance(kPath, 0x10, 1);

    EXPECT_NE(firstRefused, secondRefused) << "both copies admitted, or neither";
    EXPECT_NE(first.DecrementOnExit(), second.DecrementOnExit());
    EXPECT_EQ(world.ReadInt32(kName, Layout::kInstanceCountOffset), 1);
    // The window must belong to the admitted copy, whichever one that was: 0x20 if the first was
    // refused, otherwise 0x10.
    EXPECT_EQ(world.ReadInt32(kName, Layout::kWindowHandleOffset), firstRefused ? 0x20 : 0x10);
    first.Release();
    second.Release();
    // Both guards and their names objects are still alive here, so Release itself has to let go of
    // the record.
    EXPECT_EQ(world.Find(kName), nullptr) << "the record outlives both copies";
  }
}

TEST_F(InstanceGuardTest, ExistingRecordThatCannotBeOpenedRefusesWithoutTouchingWindows) {
  auto first = Start();
  ASSERT_FALSE(first->guard.CheckPreviousInstance(kPath, 0x10, 1));
  world.failOpen = true;
  auto second = Start();
  EXPECT_TRUE(second->guard.CheckPreviousInstance(kPath, 0x20, 1));
  // The stored window handle lies in the record that could not be opened, so there is no window to
  // raise.
  EXPECT_TRUE(windows.calls.empty());
  second.reset();
  EXPECT_EQ(Count(), 1);
}

TEST_F(InstanceGuardTest, CreationOrMappingFailureRaisesTheSystemError) {
  world.failCreate = true;
  auto copy = Start();
  EXPECT_THROW(copy->guard.CheckPreviousInstance(kPath, 0x10, 1), platform::OsError);
  // A check that threw has not admitted the copy, so the exit step must not lower a count that was
  // never raised.
  EXPECT_FALSE(copy->guard.DecrementOnExit());

  world.failCreate = false;
  world.failMap = true;
  auto other = Start();
  EXPECT_THROW(other->guard.CheckPreviousInstance(kPath, 0x10, 1), platform::OsError);
  EXPECT_FALSE(other->guard.DecrementOnExit());
}

TEST_F(InstanceGuardTest, WindowHandlesKeepTheirLow32BitsSignExtended) {
  auto first = Start();
  // The record keeps 32 bits of the handle. 0xFFFF1234 is negative as a 32-bit number and widens
  // to 0xFFFFFFFFFFFF1234 where pointers have 64 bits. Widened with zeros instead, it would miss
  // the entry in the minimized set, and the first call would not be "restore" with this number.
  const platform::WindowHandle high = static_cast<platform::WindowHandle>(
      static_cast<std::intptr_t>(static_cast<std::int32_t>(0xFFFF1234U)));
  ASSERT_FALSE(first->guard.CheckPreviousInstance(kPath, high, 1));
  windows.minimized.insert(high);
  auto second = Start();
  EXPECT_TRUE(second->guard.CheckPreviousInstance(kPath, 0x20, 1));
  EXPECT_EQ(windows.calls.front(), "restore " + std::to_string(high));
}

}  // namespace
}  // namespace kelvora::startup

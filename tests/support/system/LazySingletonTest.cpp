// Tests of lazily created globals and their shutdown order.
#include "support/system/LazySingleton.h"

#include <gtest/gtest.h>

#include <string>

namespace trovex {
namespace {

std::string gEvents;

template <char Name> struct Tracked {
  Tracked() { gEvents += std::string("+") + Name; }
  ~Tracked() { gEvents += std::string("-") + Name; }
  int value = 0;
};

constinit LazySingleton<Tracked<'a'>> gFirst;
constinit LazySingleton<Tracked<'b'>> gSecond;
constinit LazySingleton<Tracked<'c'>> gNeverUsed;

struct MakesFive {
  static void *call() { return new int(5); }
};
constinit LazySingleton<int, MakesFive> gFive;

TEST(LazySingletonTest, CreatedOnFirstUseDestroyedNewestFirst) {
  shutdownSingletons();
  gEvents.clear();
  EXPECT_FALSE(gFirst.isCreated());
  gFirst->value = 1;
  (*gFirst).value += 1;
  gSecond->value = 3;
  EXPECT_EQ(gEvents, "+a+b");
  EXPECT_EQ(gFirst->value, 2);
  EXPECT_EQ(&*gFirst, &*gFirst);
  EXPECT_EQ(*gFive, 5);

  shutdownSingletons();
  EXPECT_EQ(gEvents, "+a+b-b-a");
  EXPECT_FALSE(gFirst.isCreated());
  EXPECT_FALSE(gNeverUsed.isCreated());

  // A later use creates a fresh object.
  EXPECT_EQ(gFirst->value, 0);
  shutdownSingletons();
  EXPECT_EQ(gEvents, "+a+b-b-a+a-a");
}

TEST(LazySingletonTest, MutexIsRecursive) {
  std::lock_guard<std::recursive_mutex> outer(singletonMutex());
  std::lock_guard<std::recursive_mutex> inner(singletonMutex());
  // Creation while the lock is held by this thread does not deadlock.
  EXPECT_EQ(*gFive, 5);
}

} // namespace
} // namespace trovex

// Creation and shutdown of lazily created globals.
//
// The list head and every link change only under the process-wide recursive
// mutex; recursion lets a creator use other singletons.
#include "support/system/LazySingleton.h"

namespace trovex {

namespace {
// Newest created singleton first.
const LazySingletonBase *gCreatedList = nullptr;
} // namespace

std::recursive_mutex &singletonMutex() {
  // Never destroyed: singletons may be used during exit.
  static std::recursive_mutex *mutex = new std::recursive_mutex();
  return *mutex;
}

void *LazySingletonBase::create() const {
  std::lock_guard<std::recursive_mutex> guard(singletonMutex());
  // Another thread may have created it while this one waited.
  if (void *object = pointer_.load(std::memory_order_acquire))
    return object;
  void *object = creator_();
  next_ = gCreatedList;
  gCreatedList = this;
  pointer_.store(object, std::memory_order_release);
  return object;
}

void shutdownSingletons() {
  std::lock_guard<std::recursive_mutex> guard(singletonMutex());
  while (const LazySingletonBase *singleton = gCreatedList) {
    gCreatedList = singleton->next_;
    singleton->next_ = nullptr;
    void *object = singleton->pointer_.exchange(nullptr);
    singleton->deleter_(object);
  }
}

} // namespace trovex

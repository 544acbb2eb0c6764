// Global objects created on first use and destroyed by shutdownSingletons.
//
// A LazySingleton is constant-initialized, so it may be used from any static
// initializer. Creation happens under one process-wide recursive mutex; the
// created singletons form a list, newest first, that shutdownSingletons
// walks. The object lives until shutdownSingletons (or forever when the
// process ends without it); using it again afterwards creates it anew.
#pragma once

#include <atomic>
#include <mutex>

namespace trovex {

namespace detail {
template <typename T> struct DefaultCreator {
  static void *call() { return new T(); }
};
template <typename T> struct DefaultDeleter {
  static void call(void *object) { delete static_cast<T *>(object); }
};
} // namespace detail

// The untyped part: pointer, creator, deleter and list link.
class LazySingletonBase {
public:
  using CreatorFn = void *(*)();
  using DeleterFn = void (*)(void *);

  constexpr LazySingletonBase(CreatorFn creator, DeleterFn deleter)
      : creator_(creator), deleter_(deleter) {}
  LazySingletonBase(const LazySingletonBase &) = delete;
  LazySingletonBase &operator=(const LazySingletonBase &) = delete;

  // True when the object exists now.
  bool isCreated() const { return pointer_.load(std::memory_order_acquire); }

protected:
  // The object, created first when needed.
  void *get() const {
    if (void *object = pointer_.load(std::memory_order_acquire))
      return object;
    return create();
  }

private:
  void *create() const;
  friend void shutdownSingletons();

  mutable std::atomic<void *> pointer_{nullptr};
  CreatorFn creator_;
  DeleterFn deleter_;
  mutable const LazySingletonBase *next_ = nullptr;
};

// A T made by Creator::call() on first use and destroyed by Deleter::call.
template <typename T, typename Creator = detail::DefaultCreator<T>,
          typename Deleter = detail::DefaultDeleter<T>>
class LazySingleton : public LazySingletonBase {
public:
  constexpr LazySingleton() : LazySingletonBase(Creator::call, Deleter::call) {}

  T &operator*() const { return *static_cast<T *>(get()); }
  T *operator->() const { return static_cast<T *>(get()); }
};

// Destroys every created singleton, newest first, resetting each to "not
// created". Called when the program ends normally.
void shutdownSingletons();

// The process-wide recursive mutex that serializes singleton creation; made
// on first use and never destroyed.
std::recursive_mutex &singletonMutex();

} // namespace trovex

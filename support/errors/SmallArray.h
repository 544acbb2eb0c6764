// A growable array that keeps its first elements in inline storage.
//
// SmallArray<T, N, SizeT> holds up to N elements without allocating; beyond
// that its elements live in one block of the system allocator. Growth takes
// the larger of the requested size and twice the capacity plus one, capped at
// the largest SizeT; asking for more ends the program with a fatal error, as
// does a failed allocation. Pointers and iterators into the array are
// invalidated by any growth.
#pragma once

#include "support/errors/Allocation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace trovex {

namespace detail {
// The capacity to grow to so that minSize elements fit, given the current
// capacity and the largest value of the size type. Ends the program with
// "SmallVector unable to grow..." when minSize exceeds maxSize and with
// "SmallVector capacity unable to grow..." when capacity is already maxSize.
size_t grownCapacity(size_t minSize, size_t capacity, size_t maxSize);

// Small element types (bytes) get a 64-bit size on 64-bit hosts, since such
// arrays hold whole files; others a 32-bit size.
template <typename T>
using DefaultArraySize =
    std::conditional_t<(sizeof(T) < 4 && sizeof(void *) >= 8), uint64_t,
                       uint32_t>;

template <typename T> constexpr unsigned defaultInlineCount() {
  return sizeof(T) >= 64 ? 1u : unsigned(64 / sizeof(T));
}
} // namespace detail

template <typename T, unsigned N = detail::defaultInlineCount<T>(),
          typename SizeT = detail::DefaultArraySize<T>>
class SmallArray {
  static_assert(std::is_unsigned_v<SizeT>, "the size type must be unsigned");

public:
  using value_type = T;
  using size_type = size_t;
  using iterator = T *;
  using const_iterator = const T *;
  using reference = T &;
  using const_reference = const T &;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  SmallArray() = default;
  explicit SmallArray(size_t count) { resize(count); }
  SmallArray(size_t count, const T &value) { assign(count, value); }
  SmallArray(std::initializer_list<T> values) {
    append(values.begin(), values.end());
  }
  template <typename It,
            typename = typename std::iterator_traits<It>::iterator_category>
  SmallArray(It first, It last) {
    append(first, last);
  }
  SmallArray(const SmallArray &other) { append(other.begin(), other.end()); }
  SmallArray(SmallArray &&other) noexcept { takeFrom(std::move(other)); }
  ~SmallArray() {
    destroyRange(begin(), end());
    releaseBlock();
  }

  SmallArray &operator=(const SmallArray &other) {
    if (this != &other)
      assign(other.begin(), other.end());
    return *this;
  }
  SmallArray &operator=(SmallArray &&other) noexcept {
    if (this != &other) {
      clear();
      releaseBlock();
      begin_ = inlineStart();
      capacity_ = N;
      takeFrom(std::move(other));
    }
    return *this;
  }
  SmallArray &operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }

  // The largest element count the size type allows.
  static constexpr size_t maxSize() {
    return size_t(std::numeric_limits<SizeT>::max());
  }

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  // True while the elements are in the inline storage.
  bool isSmall() const { return begin_ == inlineStart(); }

  T *data() { return begin_; }
  const T *data() const { return begin_; }
  iterator begin() { return begin_; }
  iterator end() { return begin_ + size_; }
  const_iterator begin() const { return begin_; }
  const_iterator end() const { return begin_ + size_; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const {
    return const_reverse_iterator(end());
  }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  T &operator[](size_t index) { return begin_[index]; }
  const T &operator[](size_t index) const { return begin_[index]; }
  T &front() { return begin_[0]; }
  const T &front() const { return begin_[0]; }
  T &back() { return begin_[size_ - 1]; }
  const T &back() const { return begin_[size_ - 1]; }

  // Makes room for at least count elements.
  void reserve(size_t count) {
    if (count > capacity_)
      grow(count);
  }

  void push_back(const T &value) {
    if (size_ == capacity_) {
      T copy(value); // value may live inside this array
      grow(size_t(size_) + 1);
      ::new (static_cast<void *>(end())) T(std::move(copy));
    } else {
      ::new (static_cast<void *>(end())) T(value);
    }
    ++size_;
  }
  void push_back(T &&value) {
    if (size_ == capacity_) {
      T moved(std::move(value));
      grow(size_t(size_) + 1);
      ::new (static_cast<void *>(end())) T(std::move(moved));
    } else {
      ::new (static_cast<void *>(end())) T(std::move(value));
    }
    ++size_;
  }
  template <typename... Args> T &emplace_back(Args &&...args) {
    if (size_ == capacity_) {
      T made(std::forward<Args>(args)...);
      grow(size_t(size_) + 1);
      ::new (static_cast<void *>(end())) T(std::move(made));
    } else {
      ::new (static_cast<void *>(end())) T(std::forward<Args>(args)...);
    }
    ++size_;
    return back();
  }
  void pop_back() {
    --size_;
    end()->~T();
  }

  void clear() {
    destroyRange(begin(), end());
    size_ = 0;
  }
  // Drops elements from count on; count must not exceed size().
  void truncate(size_t count) {
    destroyRange(begin() + count, end());
    size_ = SizeT(count);
  }
  void resize(size_t count) {
    if (count < size_) {
      truncate(count);
      return;
    }
    reserve(count);
    for (T *p = end(), *stop = begin() + count; p != stop; ++p)
      ::new (static_cast<void *>(p)) T();
    size_ = SizeT(count);
  }
  void resize(size_t count, const T &value) {
    if (count < size_) {
      truncate(count);
      return;
    }
    append(count - size_, value);
  }
  // Grows the size to count leaving new elements of trivial types
  // uninitialized (for buffers that are filled right after).
  void resizeForOverwrite(size_t count) {
    static_assert(std::is_trivially_copyable_v<T>,
                  "only trivial elements may stay uninitialized");
    if (count > size_)
      reserve(count);
    size_ = SizeT(count);
  }

  template <typename It> void append(It first, It last) {
    const size_t count = size_t(std::distance(first, last));
    reserve(size_t(size_) + count);
    std::uninitialized_copy(first, last, end());
    size_ = SizeT(size_t(size_) + count);
  }
  void append(size_t count, const T &value) {
    if (size_t(size_) + count > capacity_) {
      T copy(value);
      reserve(size_t(size_) + count);
      std::uninitialized_fill_n(end(), count, copy);
    } else {
      std::uninitialized_fill_n(end(), count, value);
    }
    size_ = SizeT(size_t(size_) + count);
  }
  void append(std::initializer_list<T> values) {
    append(values.begin(), values.end());
  }

  template <typename It> void assign(It first, It last) {
    clear();
    append(first, last);
  }
  void assign(size_t count, const T &value) {
    if (count > capacity_) {
      T copy(value);
      clear();
      append(count, copy);
      return;
    }
    clear();
    append(count, value);
  }

  iterator insert(const_iterator position, const T &value) {
    return insert(position, T(value));
  }
  iterator insert(const_iterator position, T &&value) {
    const size_t index = size_t(position - begin());
    if (index == size_) {
      push_back(std::move(value));
      return begin() + index;
    }
    T moved(std::move(value));
    reserve(size_t(size_) + 1);
    ::new (static_cast<void *>(end())) T(std::move(back()));
    std::move_backward(begin() + index, end() - 1, end());
    begin()[index] = std::move(moved);
    ++size_;
    return begin() + index;
  }
  template <typename It,
            typename = typename std::iterator_traits<It>::iterator_category>
  iterator insert(const_iterator position, It first, It last) {
    const size_t index = size_t(position - begin());
    // Copy first: the range may point into this array.
    SmallArray<T, 0, SizeT> values(first, last);
    const size_t count = values.size();
    const size_t oldSize = size_;
    reserve(oldSize + count);
    // Move the tail up by count, then move the new values in.
    T *base = begin();
    for (size_t i = oldSize; i > index; --i) {
      T *target = base + i - 1 + count;
      if (i - 1 + count >= oldSize)
        ::new (static_cast<void *>(target)) T(std::move(base[i - 1]));
      else
        *target = std::move(base[i - 1]);
    }
    for (size_t i = 0; i < count; ++i) {
      if (index + i >= oldSize)
        ::new (static_cast<void *>(base + index + i)) T(std::move(values[i]));
      else
        base[index + i] = std::move(values[i]);
    }
    size_ = SizeT(oldSize + count);
    return begin() + index;
  }

  iterator erase(const_iterator position) {
    return erase(position, position + 1);
  }
  iterator erase(const_iterator first, const_iterator last) {
    T *from = begin() + (first - begin());
    T *to = begin() + (last - begin());
    T *newEnd = std::move(to, end(), from);
    destroyRange(newEnd, end());
    size_ = SizeT(newEnd - begin());
    return from;
  }

  friend bool operator==(const SmallArray &a, const SmallArray &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

private:
  T *inlineStart() { return reinterpret_cast<T *>(inline_); }
  const T *inlineStart() const { return reinterpret_cast<const T *>(inline_); }

  static void destroyRange(T *first, T *last) {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (; first != last; ++first)
        first->~T();
  }

  void releaseBlock() {
    if (!isSmall())
      std::free(begin_);
  }

  // Takes other's elements: its block when it has one, else moves them.
  void takeFrom(SmallArray &&other) {
    if (!other.isSmall()) {
      begin_ = other.begin_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.begin_ = other.inlineStart();
      other.size_ = 0;
      other.capacity_ = N;
      return;
    }
    append(std::make_move_iterator(other.begin()),
           std::make_move_iterator(other.end()));
    other.clear();
  }

  // Grows the capacity so that minSize elements fit.
  void grow(size_t minSize) {
    const size_t newCapacity =
        detail::grownCapacity(minSize, capacity_, maxSize());
    if (newCapacity > std::numeric_limits<size_t>::max() / sizeof(T))
      checkedMalloc(std::numeric_limits<size_t>::max()); // reports failure
    const size_t bytes = newCapacity * sizeof(T);
    T *block;
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (isSmall()) {
        block = static_cast<T *>(checkedMalloc(bytes));
        if (size_)
          std::memcpy(static_cast<void *>(block), begin_, size_ * sizeof(T));
      } else {
        block = static_cast<T *>(checkedRealloc(begin_, bytes));
      }
    } else {
      block = static_cast<T *>(checkedMalloc(bytes));
      std::uninitialized_move(begin(), end(), block);
      destroyRange(begin(), end());
      releaseBlock();
    }
    begin_ = block;
    capacity_ = SizeT(newCapacity);
  }

  T *begin_ = inlineStart();
  SizeT size_ = 0;
  SizeT capacity_ = N;
  alignas(T) unsigned char inline_[sizeof(T) * (N ? N : 1)];
};

} // namespace trovex

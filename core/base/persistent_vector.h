#pragma once
// PersistentVector: a list whose copies share their storage, for the user-ordered lists of a
// model state (the scene order, the transition library).
//
// A 32-way trie of full leaves plus a tail leaf that holds the last 1..32 elements. Copying is
// O(1); `operator[]`, `set` and `pop_back` walk at most log32(n) levels; `push_back` is O(1)
// amortised. `insert` and `erase` in the middle are O(n - i): they keep the leaves before `i`
// shared and rebuild the rest.
//
// Like PersistentMap, a node is changed in place only while nothing else holds it, so an edit to
// one copy is never seen through another, and the `&&` forms (`v = std::move(v).push_back(x)`)
// edit a vector nobody shares without copying. Iterators refer to the vector they came from and
// last as long as it is neither destroyed nor assigned. Bad indices are a caller fault: they
// assert in debug builds and leave the vector unchanged otherwise.

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

namespace tandra {

template <typename T>
class PersistentVector {
    static constexpr unsigned kBits = 5;
    static constexpr std::size_t kWidth = std::size_t{1} << kBits;
    static constexpr std::size_t kMask = kWidth - 1;

    struct Node {
        explicit Node(bool is_leaf) : leaf(is_leaf) {}
        Node(const Node& o) : leaf(o.leaf) {}
        std::atomic<std::uint32_t> refs{1};
        const bool leaf;
    };
    struct Leaf;
    struct Branch;

    // An owning pointer to a node with an intrusive count; see PersistentMap's Ref.
    class Ref {
      public:
        Ref() = default;
        explicit Ref(Node* adopted) : node_(adopted) {}
        Ref(const Ref& other) : node_(other.node_) {
            if (node_)
                node_->refs.fetch_add(1, std::memory_order_relaxed);
        }
        Ref(Ref&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
        Ref& operator=(Ref other) noexcept {
            std::swap(node_, other.node_);
            return *this;
        }
        ~Ref() {
            if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                if (node_->leaf) {
                    delete static_cast<Leaf*>(node_);
                } else {
                    delete static_cast<Branch*>(node_);
                }
            }
        }

        explicit operator bool() const { return node_ != nullptr; }
        bool unique() const { return node_->refs.load(std::memory_order_acquire) == 1; }
        Leaf* leaf() const { return static_cast<Leaf*>(node_); }
        Branch* branch() const { return static_cast<Branch*>(node_); }

      private:
        Node* node_ = nullptr;
    };

    // Elements 0..count-1 of `items` are alive; trie leaves are always full.
    struct Leaf : Node {
        Leaf() : Node(true) {}
        Leaf(const Leaf& o) : Node(o) {
            for (; count < o.count; ++count)
                std::construct_at(&items[count], o.items[count]);
        }
        ~Leaf() { std::destroy_n(items, count); }
        std::uint32_t count = 0;
        union {
            T items[kWidth];
        };
    };
    struct Branch : Node {
        Branch() : Node(false) {}
        Branch(const Branch&) = default;
        Ref child[kWidth];  // filled from the left; empty slots are null
    };

  public:
    using value_type = T;
    using size_type = std::size_t;

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;

        reference operator*() const { return items_[index_ & kMask]; }
        pointer operator->() const { return &items_[index_ & kMask]; }
        const_iterator& operator++() {
            ++index_;
            if ((index_ & kMask) == 0 && index_ < vector_->size_) {
                items_ = vector_->leaf_for(index_)->items;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }

      private:
        friend class PersistentVector;
        const_iterator(const PersistentVector* vector, std::size_t index)
            : vector_(vector), index_(index) {
            if (index < vector->size_)
                items_ = vector->leaf_for(index)->items;
        }

        const PersistentVector* vector_ = nullptr;
        std::size_t index_ = 0;
        const T* items_ = nullptr;  // the leaf holding element `index_`
    };
    using iterator = const_iterator;

    PersistentVector() = default;
    PersistentVector(const PersistentVector&) = default;
    PersistentVector& operator=(const PersistentVector&) = default;
    PersistentVector(PersistentVector&& o) noexcept
        : root_(std::move(o.root_)),
          tail_(std::move(o.tail_)),
          size_(std::exchange(o.size_, 0)),
          shift_(std::exchange(o.shift_, kBits)) {}
    PersistentVector& operator=(PersistentVector&& o) noexcept {
        root_ = std::move(o.root_);
        tail_ = std::move(o.tail_);
        size_ = std::exchange(o.size_, 0);
        shift_ = std::exchange(o.shift_, kBits);
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const T& operator[](std::size_t i) const {
        assert(i < size_);
        return leaf_for(i)->items[i & kMask];
    }
    // The element at `i`, or nullptr when `i` is out of range.
    const T* at(std::size_t i) const {
        return i < size_ ? &leaf_for(i)->items[i & kMask] : nullptr;
    }
    const T& back() const { return (*this)[size_ - 1]; }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

    // Each edit returns the new vector and leaves this one unchanged; the `&&` forms reuse the
    // storage of a vector nobody else holds.
    [[nodiscard]] PersistentVector push_back(T value) const& {
        return PersistentVector(*this).push_back(std::move(value));
    }
    [[nodiscard]] PersistentVector push_back(T value) && {
        append(std::move(value));
        return std::move(*this);
    }

    [[nodiscard]] PersistentVector set(std::size_t i, T value) const& {
        return PersistentVector(*this).set(i, std::move(value));
    }
    [[nodiscard]] PersistentVector set(std::size_t i, T value) && {
        assert(i < size_);
        if (i < size_)
            assign(i, std::move(value));
        return std::move(*this);
    }

    [[nodiscard]] PersistentVector pop_back() const& { return PersistentVector(*this).pop_back(); }
    [[nodiscard]] PersistentVector pop_back() && {
        assert(size_ > 0);
        if (size_ > 0)
            drop_last();
        return std::move(*this);
    }

    // `value` before the element at `i` (`i == size()` appends).
    [[nodiscard]] PersistentVector insert(std::size_t i, T value) const& {
        return PersistentVector(*this).insert(i, std::move(value));
    }
    [[nodiscard]] PersistentVector insert(std::size_t i, T value) && {
        assert(i <= size_);
        if (i > size_)
            return std::move(*this);
        const PersistentVector rest = *this;
        truncate(i);
        append(std::move(value));
        for (std::size_t j = i; j < rest.size_; ++j)
            append(rest[j]);
        return std::move(*this);
    }

    [[nodiscard]] PersistentVector erase(std::size_t i) const& {
        return PersistentVector(*this).erase(i);
    }
    [[nodiscard]] PersistentVector erase(std::size_t i) && {
        assert(i < size_);
        if (i >= size_)
            return std::move(*this);
        const PersistentVector rest = *this;
        truncate(i);
        for (std::size_t j = i + 1; j < rest.size_; ++j)
            append(rest[j]);
        return std::move(*this);
    }

    friend bool operator==(const PersistentVector& a, const PersistentVector& b) {
        if (a.size_ != b.size_)
            return false;
        if (a.root_.branch() == b.root_.branch() && a.tail_.leaf() == b.tail_.leaf())
            return true;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
            if (!(*x == *y))
                return false;
        }
        return true;
    }

  private:
    // Index of the first element in the tail; a multiple of kWidth.
    std::size_t tail_offset() const { return size_ == 0 ? 0 : (size_ - 1) & ~kMask; }

    const Leaf* leaf_for(std::size_t i) const {
        if (i >= tail_offset())
            return tail_.leaf();
        const Branch* b = root_.branch();
        for (unsigned level = shift_; level > kBits; level -= kBits) {
            b = b->child[(i >> level) & kMask].branch();
        }
        return b->child[(i >> kBits) & kMask].leaf();
    }

    // The node in `slot`, copied first if anything else holds it. `slot` is reached only through
    // nodes this handle owns alone, so a count of 1 means nobody else can see the node.
    static Leaf* own_leaf(Ref& slot) {
        if (!slot.unique())
            slot = Ref(new Leaf(*slot.leaf()));
        return slot.leaf();
    }
    static Branch* own_branch(Ref& slot) {
        if (!slot) {
            slot = Ref(new Branch());
        } else if (!slot.unique()) {
            slot = Ref(new Branch(*slot.branch()));
        }
        return slot.branch();
    }

    void append(T value) {
        if (!tail_) {
            tail_ = Ref(new Leaf());
        } else if (size_ - tail_offset() == kWidth) {
            push_tail();
            tail_ = Ref(new Leaf());
        }
        Leaf* tail = own_leaf(tail_);
        std::construct_at(&tail->items[tail->count], std::move(value));
        ++tail->count;
        ++size_;
    }

    // Moves the full tail into the trie, adding a level above the root when the trie is full.
    void push_tail() {
        std::size_t leaves_after = (size_ >> kBits);
        if (leaves_after > (std::size_t{1} << shift_)) {
            Ref grown(new Branch());
            grown.branch()->child[0] = std::move(root_);
            root_ = std::move(grown);
            shift_ += kBits;
        }
        push_tail_at(root_, shift_, std::move(tail_));
    }
    void push_tail_at(Ref& slot, unsigned level, Ref leaf) {
        Branch* b = own_branch(slot);
        std::size_t sub = ((size_ - 1) >> level) & kMask;
        if (level == kBits) {
            b->child[sub] = std::move(leaf);
        } else {
            push_tail_at(b->child[sub], level - kBits, std::move(leaf));
        }
    }

    void assign(std::size_t i, T value) {
        if (i >= tail_offset()) {
            own_leaf(tail_)->items[i & kMask] = std::move(value);
            return;
        }
        Ref* slot = &root_;
        for (unsigned level = shift_; level > 0; level -= kBits) {
            slot = &own_branch(*slot)->child[(i >> level) & kMask];
        }
        own_leaf(*slot)->items[i & kMask] = std::move(value);
    }

    void drop_last() {
        if (size_ == 1) {
            *this = PersistentVector();
            return;
        }
        if (size_ - tail_offset() > 1) {
            Leaf* tail = own_leaf(tail_);
            std::destroy_at(&tail->items[--tail->count]);
            --size_;
            return;
        }
        // The tail's last element goes, and the trie's last leaf becomes the tail.
        Ref last_leaf = leaf_ref_for(size_ - 2);
        pop_tail_at(root_, shift_);
        if (shift_ > kBits && !root_.branch()->child[1]) {
            Ref only = root_.branch()->child[0];
            root_ = std::move(only);
            shift_ -= kBits;
        }
        tail_ = std::move(last_leaf);
        --size_;
    }
    Ref leaf_ref_for(std::size_t i) const {
        const Branch* b = root_.branch();
        for (unsigned level = shift_; level > kBits; level -= kBits) {
            b = b->child[(i >> level) & kMask].branch();
        }
        return b->child[(i >> kBits) & kMask];
    }
    // Removes the trie's last leaf; a subtree left without leaves becomes null.
    void pop_tail_at(Ref& slot, unsigned level) {
        std::size_t sub = ((size_ - 2) >> level) & kMask;
        if (level > kBits) {
            Branch* b = own_branch(slot);
            pop_tail_at(b->child[sub], level - kBits);
            if (sub == 0 && !b->child[0])
                slot = Ref();
        } else if (sub == 0) {
            slot = Ref();
        } else {
            own_branch(slot)->child[sub] = Ref();
        }
    }

    void truncate(std::size_t n) {
        while (size_ > n)
            drop_last();
    }

    Ref root_;  // a Branch, or null while everything fits in the tail
    Ref tail_;  // a Leaf, or null when empty
    std::size_t size_ = 0;
    unsigned shift_ = kBits;  // bits of the index above the leaf level that the root consumes
};

}  // namespace tandra

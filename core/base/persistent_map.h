#pragma once
// PersistentMap: an ordered map whose copies share their nodes, so that copying a whole model
// state costs one reference count and an edit copies only the O(log n) nodes above the entry.
//
// The tree is an AVL tree with path copying. A node is changed in place only while the handle
// that is editing reaches it through nodes that nothing else holds (every count on the way is 1);
// any shared node is copied first. So a change through one handle is never seen through another,
// and a handle nobody shares is edited without allocating (building a map costs no copies).
//
// Iteration yields `const std::pair<const K, V>&` in key order. Iterators and pointers from
// `find` stay valid as long as the handle they came from is neither edited in place nor
// destroyed; copies of the handle may be edited freely. Node counts are atomic, so handles that
// share nodes may live on different threads; one handle is not to be used by two threads at once.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>

namespace tandra {

template <typename K, typename V, typename Compare = std::less<K>>
class PersistentMap {
    struct Node;

    // An owning pointer to a node with an intrusive count. Assignment takes its argument by
    // value, so `slot = std::move(slot->child)` releases the old node only after the child moved.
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
            if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete node_;
        }

        Node* get() const { return node_; }
        Node* operator->() const { return node_; }
        explicit operator bool() const { return node_ != nullptr; }
        // Acquire pairs with the release in other handles' decrements: once the count reads 1,
        // their last uses of the node happened before our writes to it.
        bool unique() const { return node_->refs.load(std::memory_order_acquire) == 1; }

      private:
        Node* node_ = nullptr;
    };

    struct Node {
        Node(const K& key, V&& value) : entry(key, std::move(value)) {}
        Node(const Node& o) : height(o.height), left(o.left), right(o.right), entry(o.entry) {}
        Node(const Node& o, V&& value)
            : height(o.height),
              left(o.left),
              right(o.right),
              entry(o.entry.first, std::move(value)) {}

        // 32 bits: 4 billion handles on one node would need more memory than any machine has.
        std::atomic<std::uint32_t> refs{1};
        std::uint8_t height = 1;
        Ref left;
        Ref right;
        std::pair<const K, V> entry;
    };

    // An AVL tree of height h holds at least Fib(h + 2) - 1 nodes. Nodes take at least 32 bytes,
    // so at most 2^59 fit in memory, and Fib(87) > 2^59 bounds the height by 84.
    static_assert(sizeof(Node) >= 32);
    static constexpr std::size_t kMaxHeight = 88;

  public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using size_type = std::size_t;
    using key_compare = Compare;

    // Walks the tree with its own stack of the nodes still to visit (nodes hold no parent links,
    // since a node is shared by many trees).
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<const K, V>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        const_iterator(const const_iterator& o) : depth_(o.depth_) {
            std::copy_n(o.stack_, depth_, stack_);
        }
        const_iterator& operator=(const const_iterator& o) {
            depth_ = o.depth_;
            std::copy_n(o.stack_, depth_, stack_);
            return *this;
        }

        reference operator*() const { return stack_[depth_ - 1]->entry; }
        pointer operator->() const { return &stack_[depth_ - 1]->entry; }
        const_iterator& operator++() {
            const Node* done = stack_[--depth_];
            push_leftmost(done->right.get());
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        // The stack is a function of the position, so equal tops mean equal positions.
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.depth_ == b.depth_ &&
                   (a.depth_ == 0 || a.stack_[a.depth_ - 1] == b.stack_[b.depth_ - 1]);
        }

      private:
        friend class PersistentMap;
        void push_leftmost(const Node* n) {
            for (; n != nullptr; n = n->left.get())
                stack_[depth_++] = n;
        }

        const Node* stack_[kMaxHeight];
        std::size_t depth_ = 0;
    };
    using iterator = const_iterator;

    PersistentMap() = default;
    explicit PersistentMap(Compare compare) : compare_(std::move(compare)) {}
    PersistentMap(const PersistentMap&) = default;
    PersistentMap& operator=(const PersistentMap&) = default;
    PersistentMap(PersistentMap&& o) noexcept
        : root_(std::move(o.root_)), size_(std::exchange(o.size_, 0)), compare_(o.compare_) {}
    PersistentMap& operator=(PersistentMap&& o) noexcept {
        root_ = std::move(o.root_);
        size_ = std::exchange(o.size_, 0);
        compare_ = o.compare_;
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The value stored under `key`, or nullptr.
    const V* find(const K& key) const {
        // One comparison per level: find the first key not less than `key`, then test it once.
        const Node* candidate = nullptr;
        for (const Node* n = root_.get(); n != nullptr;) {
            if (compare_(n->entry.first, key)) {
                n = n->right.get();
            } else {
                candidate = n;
                n = n->left.get();
            }
        }
        if (candidate == nullptr || compare_(key, candidate->entry.first))
            return nullptr;
        return &candidate->entry.second;
    }
    bool contains(const K& key) const { return find(key) != nullptr; }

    const_iterator begin() const {
        const_iterator it;
        it.push_leftmost(root_.get());
        return it;
    }
    const_iterator end() const { return const_iterator(); }

    // The first entry whose key is not less than `key`.
    const_iterator lower_bound(const K& key) const {
        const_iterator it;
        for (const Node* n = root_.get(); n != nullptr;) {
            if (compare_(n->entry.first, key)) {
                n = n->right.get();
            } else {
                it.stack_[it.depth_++] = n;
                n = n->left.get();
            }
        }
        return it;
    }

    // A new map with `value` under `key` (inserted or replaced); this one is unchanged.
    [[nodiscard]] PersistentMap set(const K& key, V value) const& {
        PersistentMap copy = *this;
        copy.insert_or_assign(key, std::move(value));
        return copy;
    }
    // For `m = std::move(m).set(k, v)`: edits in place the nodes nothing else shares.
    [[nodiscard]] PersistentMap set(const K& key, V value) && {
        insert_or_assign(key, std::move(value));
        return std::move(*this);
    }

    // A new map without `key`; this one is unchanged.
    [[nodiscard]] PersistentMap erase(const K& key) const& {
        PersistentMap copy = *this;
        copy.remove(key);
        return copy;
    }
    [[nodiscard]] PersistentMap erase(const K& key) && {
        remove(key);
        return std::move(*this);
    }

    // Edits this handle only; returns true when `key` was new.
    bool insert_or_assign(const K& key, V value) {
        bool inserted = insert(root_, key, value);
        size_ += inserted;
        return inserted;
    }
    // Edits this handle only; returns true when `key` was there.
    bool remove(const K& key) {
        if (!contains(key))
            return false;  // so a miss copies nothing
        remove_present(root_, key);
        --size_;
        return true;
    }

    // Levels from the root to the deepest entry; at most 1.44 log2(size + 2).
    std::size_t height() const { return height_of(root_); }

    // Same entries (keys and values compare equal with ==) in the same order.
    friend bool operator==(const PersistentMap& a, const PersistentMap& b) {
        if (a.size_ != b.size_)
            return false;
        if (a.root_.get() == b.root_.get())
            return true;
        return std::equal(a.begin(), a.end(), b.begin());
    }

  private:
    static int height_of(const Ref& r) { return r ? r->height : 0; }
    static void fix_height(Node* n) {
        n->height =
            static_cast<std::uint8_t>(1 + std::max(height_of(n->left), height_of(n->right)));
    }

    // The node in `slot`, copied first if anything else holds it. Callers reach `slot` only
    // through nodes this handle owns alone, so a count of 1 means nobody else can see the node.
    static Node* own(Ref& slot) {
        if (!slot.unique())
            slot = Ref(new Node(*slot.get()));
        return slot.get();
    }

    // Each rotation expects the node in `slot` owned; the child it lifts is owned here.
    static void rotate_right(Ref& slot) {
        Node* n = slot.get();
        Ref lifted = std::move(n->left);
        Node* l = own(lifted);
        n->left = std::move(l->right);
        fix_height(n);
        l->right = std::move(slot);
        fix_height(l);
        slot = std::move(lifted);
    }
    static void rotate_left(Ref& slot) {
        Node* n = slot.get();
        Ref lifted = std::move(n->right);
        Node* r = own(lifted);
        n->right = std::move(r->left);
        fix_height(n);
        r->left = std::move(slot);
        fix_height(r);
        slot = std::move(lifted);
    }

    // Restores the AVL balance of the owned node in `slot`, whose subtrees are balanced and
    // differ in height by at most 2.
    static void rebalance(Ref& slot) {
        Node* n = slot.get();
        int balance = height_of(n->left) - height_of(n->right);
        if (balance > 1) {
            if (height_of(n->left->left) < height_of(n->left->right)) {
                own(n->left);
                rotate_left(n->left);
            }
            rotate_right(slot);
        } else if (balance < -1) {
            if (height_of(n->right->right) < height_of(n->right->left)) {
                own(n->right);
                rotate_right(n->right);
            }
            rotate_left(slot);
        } else {
            fix_height(n);
        }
    }

    bool insert(Ref& slot, const K& key, V& value) {
        if (!slot) {
            slot = Ref(new Node(key, std::move(value)));
            return true;
        }
        bool inserted;
        if (compare_(key, slot->entry.first)) {
            inserted = insert(own(slot)->left, key, value);
        } else if (compare_(slot->entry.first, key)) {
            inserted = insert(own(slot)->right, key, value);
        } else {
            if (slot.unique()) {
                slot->entry.second = std::move(value);
            } else {
                slot = Ref(new Node(*slot.get(), std::move(value)));  // skips copying the old value
            }
            return false;
        }
        if (inserted)
            rebalance(slot);
        return inserted;
    }

    void remove_present(Ref& slot, const K& key) {
        Node* n = own(slot);
        if (compare_(key, n->entry.first)) {
            remove_present(n->left, key);
        } else if (compare_(n->entry.first, key)) {
            remove_present(n->right, key);
        } else if (!n->left) {
            slot = std::move(n->right);
            return;
        } else if (!n->right) {
            slot = std::move(n->left);
            return;
        } else {
            // Keys are const, so the successor's node itself takes this node's place.
            Ref successor = detach_min(n->right);
            successor->left = std::move(n->left);
            successor->right = std::move(n->right);
            slot = std::move(successor);
        }
        rebalance(slot);
    }

    // Unlinks the leftmost node of the subtree in `slot` and returns it, owned.
    static Ref detach_min(Ref& slot) {
        Node* n = own(slot);
        if (n->left) {
            Ref min = detach_min(n->left);
            rebalance(slot);
            return min;
        }
        Ref min = std::move(slot);
        slot = std::move(n->right);
        return min;
    }

    Ref root_;
    std::size_t size_ = 0;
    [[no_unique_address]] Compare compare_;
};

}  // namespace tandra

#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace vorn {

// An immutable ordered set: sorted, without duplicates, iterated in ascending order. The
// elements sit in one shared array, so copying a set (every tick copies the room's traps)
// costs a reference count, not an allocation per element.
template <class T> class Set {
public:
    Set() = default;
    Set(std::initializer_list<T> xs) : Set(std::vector<T>(xs)) {}
    explicit Set(std::vector<T> xs) {
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        if (!xs.empty()) xs_ = std::make_shared<const std::vector<T>>(std::move(xs));
    }

    bool contains(const T& x) const {
        return xs_ && std::binary_search(xs_->begin(), xs_->end(), x);
    }
    std::size_t size() const { return xs_ ? xs_->size() : 0; }
    bool empty() const { return size() == 0; }
    auto begin() const { return elems().begin(); }
    auto end() const { return elems().end(); }
    const std::vector<T>& elems() const {
        static const std::vector<T> none;
        return xs_ ? *xs_ : none;
    }

    friend Set unite(const Set& a, const Set& b) {
        if (a.empty()) return b;
        if (b.empty()) return a;
        std::vector<T> out;
        out.reserve(a.size() + b.size());
        std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
        Set s;
        s.xs_ = std::make_shared<const std::vector<T>>(std::move(out));
        return s;
    }
    // True when the two sets share an element.
    friend bool intersects(const Set& a, const Set& b) {
        auto i = a.begin();
        auto j = b.begin();
        while (i != a.end() && j != b.end()) {
            if (*i < *j) ++i;
            else if (*j < *i) ++j;
            else return true;
        }
        return false;
    }

    friend bool operator==(const Set& a, const Set& b) {
        return a.xs_ == b.xs_ || a.elems() == b.elems();
    }

private:
    std::shared_ptr<const std::vector<T>> xs_;
};

} // namespace vorn

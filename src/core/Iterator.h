#pragma once

#include <boost/iterator/iterator_facade.hpp>

#include <memory>

namespace oculon {

/// A type-erased forward iterator. A copy owns a position of its own, so advancing one copy
/// never moves another.
template<typename T>
class Iterator : public boost::iterator_facade<Iterator<T>, T, boost::forward_traversal_tag, T&, long>
{
public:
    class _inner
    {
    public:
        virtual ~_inner() = default;
        virtual std::shared_ptr<_inner> clone() const = 0;
        virtual T& dereference() const = 0;
        virtual void increment() = 0;
        virtual bool equal(const _inner& other) const = 0;
    };

    Iterator() = default;
    explicit Iterator(std::shared_ptr<_inner> impl)
        : m_impl(std::move(impl))
    { }
    Iterator(const Iterator& other)
        : m_impl(other.m_impl ? other.m_impl->clone() : nullptr)
    { }
    Iterator& operator=(const Iterator& other)
    {
        if (this != &other)
            m_impl = other.m_impl ? other.m_impl->clone() : nullptr;
        return *this;
    }

private:
    friend class boost::iterator_core_access;

    T& dereference() const { return m_impl->dereference(); }
    void increment() { m_impl->increment(); }
    bool equal(const Iterator& other) const
    {
        if (!m_impl || !other.m_impl)
            return m_impl == other.m_impl;
        return m_impl->equal(*other.m_impl);
    }

    std::shared_ptr<_inner> m_impl;
};

/// A position in a sequence container.
template<typename Container>
class IteratorPrivateVector : public Iterator<typename Container::value_type>::_inner
{
    using Base = typename Iterator<typename Container::value_type>::_inner;

public:
    explicit IteratorPrivateVector(typename Container::iterator internal)
        : m_internal(internal)
    { }

    std::shared_ptr<Base> clone() const override { return std::make_shared<IteratorPrivateVector>(m_internal); }
    typename Container::value_type& dereference() const override { return *m_internal; }
    void increment() override { ++m_internal; }
    bool equal(const Base& other) const override
    {
        return m_internal == static_cast<const IteratorPrivateVector&>(other).m_internal;
    }

private:
    typename Container::iterator m_internal;
};

/// A position in a sequence container of owning pointers; dereferencing gives the pointee, so
/// records held this way keep their addresses while the container grows or shrinks.
template<typename Container>
class IteratorPrivatePointerVector : public Iterator<typename Container::value_type::element_type>::_inner
{
    using Value = typename Container::value_type::element_type;
    using Base = typename Iterator<Value>::_inner;

public:
    explicit IteratorPrivatePointerVector(typename Container::iterator internal)
        : m_internal(internal)
    { }

    std::shared_ptr<Base> clone() const override { return std::make_shared<IteratorPrivatePointerVector>(m_internal); }
    Value& dereference() const override { return **m_internal; }
    void increment() override { ++m_internal; }
    bool equal(const Base& other) const override
    {
        return m_internal == static_cast<const IteratorPrivatePointerVector&>(other).m_internal;
    }

private:
    typename Container::iterator m_internal;
};

} // namespace oculon

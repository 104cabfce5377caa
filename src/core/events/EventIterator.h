#pragma once

#include <memory>

namespace oculon {

/// A type-erased input iterator: each storage supplies its own position (Wrapper).
template<typename T>
class InputIterator
{
public:
    class Wrapper
    {
    public:
        virtual ~Wrapper() = default;
        virtual std::shared_ptr<Wrapper> clone() const = 0;
        virtual T& dereference() const = 0;
        virtual void increment() = 0;
        virtual bool equal(const Wrapper& other) const = 0;
    };

    InputIterator() = default;
    explicit InputIterator(std::shared_ptr<Wrapper> inner)
        : m_inner(std::move(inner))
    { }
    InputIterator(const InputIterator& other)
        : m_inner(other.m_inner ? other.m_inner->clone() : nullptr)
    { }
    InputIterator& operator=(const InputIterator& other)
    {
        if (this != &other)
            m_inner = other.m_inner ? other.m_inner->clone() : nullptr;
        return *this;
    }

    InputIterator& operator++()
    {
        m_inner->increment();
        return *this;
    }
    InputIterator operator++(int)
    {
        InputIterator before(*this);
        m_inner->increment();
        return before;
    }

    bool operator==(InputIterator other) const { return other.m_inner ? m_inner->equal(*other.m_inner) : false; }
    bool operator!=(InputIterator other) const { return !(*this == std::move(other)); }

    T& operator*() const { return m_inner->dereference(); }
    T* operator->() const { return &m_inner->dereference(); }

    std::shared_ptr<Wrapper> inner() const { return m_inner; }

private:
    std::shared_ptr<Wrapper> m_inner;
};

} // namespace oculon

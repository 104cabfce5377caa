#pragma once

#include <string>
#include <vector>

namespace zelttest {

/// An argc/argv pair built from a list of arguments, program name first.
class CommandLine
{
public:
    CommandLine(std::initializer_list<std::string> arguments)
        : m_arguments(arguments)
    {
        for (auto& argument : m_arguments)
            m_pointers.push_back(argument.data());
        m_pointers.push_back(nullptr);
    }

    int argc() const { return static_cast<int>(m_arguments.size()); }
    char** argv() { return m_pointers.data(); }

private:
    std::vector<std::string> m_arguments;
    std::vector<char*> m_pointers;
};

} // namespace zelttest

#pragma once

#include <boost/property_tree/ptree.hpp>

#include <initializer_list>
#include <string>
#include <utility>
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

/// A tree holding \a values, each put at its dotted path.
inline boost::property_tree::ptree leafTree(std::initializer_list<std::pair<const char*, const char*>> values)
{
    boost::property_tree::ptree result;
    for (const auto& [path, value] : values)
        result.put(path, value);
    return result;
}

} // namespace zelttest

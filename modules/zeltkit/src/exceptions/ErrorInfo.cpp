#include <exception/ErrorInfo>

#include <boost/format.hpp>

#include <typeinfo>

namespace exception {

ForeignExceptionDetails::ForeignExceptionDetails() = default;

ForeignExceptionDetails::ForeignExceptionDetails(const ForeignExceptionDetails& other) = default;

ForeignExceptionDetails::~ForeignExceptionDetails() = default;

std::ostream& operator<<(std::ostream& stream, const ForeignExceptionDetails& details)
{
    return stream << boost::format("type: [%1$s], what: [%2$s]") % details.type % details.what;
}

ForeignExceptionInfo toForeignExceptionInfo(const std::exception& exception)
{
    ForeignExceptionDetails details;
    const char* name = typeid(exception).name();
    // Some ABIs mark types with internal linkage by a leading '*'.
    if (name[0] == '*')
        ++name;
    details.type = name;
    details.what = exception.what();
    return ForeignExceptionInfo(details);
}

} // namespace exception

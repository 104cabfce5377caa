#include <utils/RandomString>

#include <random>

namespace utils {

std::string randomLatinString(unsigned long length)
{
    static constexpr char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static constexpr unsigned alphabetSize = sizeof(alphabet) - 1;

    std::random_device generator("default");
    std::mt19937 engine(generator());

    std::string result;
    result.reserve(length);
    for (unsigned long i = 0; i < length; ++i)
        result.push_back(alphabet[engine() % alphabetSize]);
    return result;
}

} // namespace utils

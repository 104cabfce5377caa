#include <translations/Translations>

#include <boost/locale/generator.hpp>

#include <locale>
#include <regex>

namespace appkit::translate {

bool matchTranslationFiles(const std::filesystem::path& path)
{
    static const std::regex catalogueName(R"(.*\.mo)", std::regex::ECMAScript);
    return std::regex_match(path.filename().string(), catalogueName);
}

std::vector<std::string> installBoostTranslation(const std::string& path)
{
    std::vector<std::string> domains;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file() && matchTranslationFiles(entry.path()))
            domains.push_back(entry.path().stem().string());
    }
    installBoostTranslation(path, domains);
    return domains;
}

void installBoostTranslation(const std::string& path, const std::vector<std::string>& domains)
{
    boost::locale::generator generator;
    generator.add_messages_path(path);
    for (const auto& domain : domains)
        generator.add_messages_domain(domain);
    // The empty name stands for the locale of the process environment.
    std::locale::global(generator(""));
}

} // namespace appkit::translate

#include <yaml/yamlUtilities>

#include <fstream>
#include <string>

namespace YAML {

namespace {

std::ofstream openForSaving(const std::string& path)
{
    std::ofstream file(path);
    if (!file.good())
        throw BadFile(path);
    return file;
}

// A write that fails after opening (disk full, I/O error) must not pass as a saved file.
void finishSaving(std::ofstream& file, const std::string& path)
{
    file.flush();
    if (!file.good())
        throw BadFile(path);
    file.close();
    if (file.fail())
        throw BadFile(path);
}

} // namespace

Node LoadFile(const QString& filename)
{
    return LoadFile(filename.toStdString());
}

void SaveFile(const Node& node, const QString& filename)
{
    const std::string path = filename.toStdString();
    std::ofstream file = openForSaving(path);
    file << node;
    finishSaving(file, path);
}

void SaveFile(const Emitter& emitter, const QString& filename)
{
    const std::string path = filename.toStdString();
    std::ofstream file = openForSaving(path);
    // An emitter bound to a stream of its own has no text in memory: nothing to write.
    if (const char* text = emitter.c_str())
        file << text;
    finishSaving(file, path);
}

} // namespace YAML

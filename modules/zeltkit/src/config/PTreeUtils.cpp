#include <config/PTreeUtils>

#include <exception/InvalidConfigEntry>

#include <queue>
#include <vector>

namespace appkit {
namespace config {

using boost::property_tree::ptree;

void pullLeaves(std::set<std::string>& leaves, const ptree& tree, const std::string& parent)
{
    for (const auto& [key, child] : tree) {
        std::string path;
        if (key.empty()) {
            if (!parent.empty()) {
                // An array: one leaf at the path of the node holding it.
                leaves.insert(parent);
                return;
            }
        } else {
            path = parent.empty() ? key : parent + "." + key;
        }
        if (child.empty())
            leaves.insert(path);
        else
            pullLeaves(leaves, child, path);
    }
}

void validate(const ptree& tree, const std::set<std::string>& keys)
{
    std::set<std::string> leaves;
    pullLeaves(leaves, tree, "");
    std::vector<std::string> unknown;
    for (const auto& leaf : leaves) {
        if (keys.find(leaf) == keys.end())
            unknown.push_back(leaf);
    }
    if (!unknown.empty())
        BOOST_THROW_EXCEPTION(exception::InvalidConfigEntry() << exception::KeysInfo(unknown));
}

ptree merge(ptree dest, const ptree& src)
{
    std::queue<const ptree*> trees;
    std::queue<std::string> keychains;
    trees.push(&src);
    while (!trees.empty()) {
        const ptree* tree = trees.front();
        trees.pop();
        std::string keychain;
        if (!keychains.empty()) {
            keychain = keychains.front();
            keychains.pop();
        }
        ptree array;
        for (const auto& [key, child] : *tree) {
            if (child.empty()) {
                if (keychain.empty())
                    dest.put(ptree::path_type(key, '.'), child.data());
                else if (key.empty())
                    array.push_back(ptree::value_type(std::string(), ptree(child.data())));
                else
                    dest.put(ptree::path_type(keychain + "." + key, '.'), child.data());
            } else {
                trees.push(&child);
                keychains.push(keychain.empty() ? key : keychain + "." + key);
            }
        }
        if (!array.empty())
            dest.add_child(ptree::path_type(keychain, '.'), array);
    }
    return dest;
}

} // namespace config
} // namespace appkit

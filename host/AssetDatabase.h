#pragma once
// Loads scenes, object templates, resources and data assets from JSON files below the assets
// folder (format: docs/data-format.md). A file is checked completely before anything of it is
// published, results (and failures) are cached by path, and references to other files load
// through the same cache.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class DataAsset;
class ObjectTemplate;

struct SceneData {
    std::string name;
    std::shared_ptr<const ObjectTemplate> objects;
};

class AssetDatabase {
public:
    // `root`: the assets folder, e.g. "assets"; paths below are relative to it ("scenes/demo.json").
    explicit AssetDatabase(std::string root);

    const std::string& Root() const { return root_; }

    // Each returns null on failure and sets `error` to one line per mistake of the file (file,
    // place, what is wrong), in file order; the place is the JSON pointer with object names.
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path, std::string& error);
    std::shared_ptr<const SceneData> LoadScene(std::string_view path, std::string& error);
    std::shared_ptr<DataAsset> LoadAsset(std::string_view path, std::string& error);
    // resources/NAME.json; a name with '/', '\\', "..", or a NUL is refused.
    std::shared_ptr<const ObjectTemplate> LoadResource(std::string_view name, std::string& error);
    // scenes/build.json: scene paths in build-index order; each must name an existing file.
    bool LoadBuildList(std::vector<std::string>& scenePaths, std::string& error);

    // Root joined with a relative path, as error lines name files.
    std::string DisplayPath(std::string_view path) const;
    // The openable path of an existing file that `path` names below the root; false with one
    // line when it is absolute, climbs out with "..", leads out through a link or is missing.
    bool ResolveFile(std::string_view path, std::string& fullPath, std::string& error) const;

private:
    template <typename T>
    struct Entry {
        std::shared_ptr<T> value;
        std::string error;
    };
    class FileParser;

    // Checks that `path` stays inside the root; gives its cache key or an error line.
    bool Resolve(std::string_view path, std::string& key, std::string& error) const;
    // Reads and parses one file into T through `parse`, with caching and cycle detection.
    template <typename T, typename Parse>
    std::shared_ptr<T> Load(std::map<std::string, Entry<T>>& cache, std::string_view path,
                            std::string& error, Parse parse);

    std::string root_;
    std::map<std::string, Entry<const ObjectTemplate>> templates_;
    std::map<std::string, Entry<const SceneData>> scenes_;
    std::map<std::string, Entry<DataAsset>> assets_;
    std::vector<std::string> loading_;  // keys being loaded, outermost first
};

}  // namespace host

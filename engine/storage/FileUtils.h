#pragma once

#include "base/Data.h"
#include "base/Value.h"

#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace engine {

/// The one file service. Every resource name is turned into a full path by trying, for each
/// search path in order and within it each resolution directory in order, the name (renamed
/// through the lookup dictionary) with the resolution directory put between the name's own
/// directory and its file name; found paths are cached by the name as given. Absolute names
/// are used as they stand. It also reads and writes whole files, property lists and
/// directories.
///
/// The platform subclass decides how relative paths are found (the installed resources),
/// existence and the writable directory; getInstance() creates it.
class FileUtils {
public:
    /// The service, created and initialised on first use; null when initialisation fails.
    static FileUtils* getInstance();
    /// Deletes the service; the next getInstance() creates a new one.
    static void destroyInstance();

    virtual ~FileUtils();

    // ---- resolution ----

    /// Empties the full-path cache.
    virtual void purgeCachedEntries();
    /// The full-path cache: file name -> resolved full path.
    const std::unordered_map<std::string, std::string>& getFullPathCache() const
    {
        return _fullPathCache;
    }
    /// The full path of `filename` (Algorithms of the search above), or "" when it is found
    /// nowhere (logged while isPopupNotify() is true). Absolute names come back unchanged.
    virtual std::string fullPathForFilename(const std::string& filename) const;
    /// The name to use instead of `filename` from the lookup dictionary, or `filename`.
    virtual std::string getNewFilename(const std::string& filename) const;
    /// Reads a lookup dictionary file (metadata/version 1, filenames map) and installs it; a
    /// missing file, another version or entries of the wrong kind change nothing.
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    /// Replaces the lookup dictionary with a copy of `dictionary` and empties the cache.
    virtual void setFilenameLookupDictionary(const ValueMap& dictionary);
    /// The directory of `relativeFile` (up to its last "/") followed by the renamed
    /// `filename`; nothing is searched or checked.
    virtual std::string fullPathFromRelativeFile(const std::string& filename,
                                                 const std::string& relativeFile) const;

    /// Replaces the resolution directories (each gets a final "/"; the empty one is appended
    /// when not given) and empties the cache.
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& orders);
    /// Adds one resolution directory first or last; the cache is kept.
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;

    /// Replaces the search paths (relative ones get the default root in front, each a final
    /// "/"; the default root is appended when not given) and empties the cache.
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    /// Adds one search path first or last; duplicates are kept and the cache is kept.
    void addSearchPath(const std::string& path, bool front = false);
    virtual const std::vector<std::string>& getSearchPaths() const;

    /// The directory for files the game writes, ending in "/".
    virtual std::string getWritablePath() const = 0;
    /// Overrides the writable directory; an empty path restores the platform default.
    virtual void setWritablePath(const std::string& writablePath);
    /// The directory of the older settings file, ending in "/"; "" when there is none.
    virtual std::string getCachesPath() const { return ""; }

    /// Whether names that cannot be found are logged (true at start-up).
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

    // ---- reading ----

    /// The whole file as text up to its first zero byte; "" when it cannot be read.
    virtual std::string getStringFromFile(const std::string& filename);
    /// The whole file as bytes; empty when it cannot be read or is empty.
    virtual Data getDataFromFile(const std::string& filename);
    /// The whole file in a malloc'd buffer (the caller frees it) with its size in `size`;
    /// null with `size` 0 when the file cannot be read.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode,
                                       ssize_t* size);
    /// Member `filename` of the zip archive at `zipFilePath` (not resolved) in a malloc'd
    /// buffer with its size; null with `size` 0 when the archive or the member cannot be read
    /// completely or the member is larger than the inflate limit of ZipUtils.
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath,
                                              const std::string& filename, ssize_t* size);
    /// The path to hand to fopen: `path` itself.
    virtual std::string getSuitableFOpen(const std::string& path) const;

    // ---- property lists ----

    /// The dictionary of a property-list file; empty (logged) when it cannot be read.
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    /// The dictionary of property-list bytes; empty (logged) when they do not parse.
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    /// The array of a property-list file; empty (logged) when it cannot be read.
    virtual ValueVector getValueVectorFromFile(const std::string& filename);
    /// writeValueMapToFile.
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    /// Writes a dictionary as an XML property list, atomically; false (logged) on failure.
    virtual bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath);
    /// Writes an array as an XML property list, atomically; false (logged) on failure.
    virtual bool writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath);

    // ---- writing and the file system (paths are used as given) ----

    /// Writes all bytes of the text; false (logged) when the file cannot be written completely.
    virtual bool writeStringToFile(const std::string& dataStr, const std::string& fullPath);
    /// Creates or truncates the file and writes all bytes; false (logged) when it cannot be
    /// opened or not every byte reaches it.
    virtual bool writeDataToFile(const Data& data, const std::string& fullPath);

    /// Whether a file exists: absolute paths directly, other names through the search.
    virtual bool isFileExist(const std::string& filename) const;
    /// The extension of the last path component, from its last "." and lower-cased; "" when
    /// that component holds no ".".
    virtual std::string getFileExtension(const std::string& filePath) const;
    /// True when the path begins with "/".
    virtual bool isAbsolutePath(const std::string& path) const;
    /// Whether a directory exists: absolute paths directly, others through the search
    /// (a directory found is cached like a file).
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    /// Creates the directory and its missing parents; false when one cannot be created.
    virtual bool createDirectory(const std::string& dirPath);
    /// Removes a directory tree (path ending in "/"); links in it are removed, not followed.
    /// False when the path does not end in "/", names no directory (a file stays), or an
    /// entry cannot be removed (logged; the walk stops there).
    virtual bool removeDirectory(const std::string& dirPath);
    /// Removes a file; false when it cannot be removed.
    virtual bool removeFile(const std::string& filepath);
    /// Renames `path + oldname` to `path + name` (the path ends in "/").
    virtual bool renameFile(const std::string& path, const std::string& oldname,
                            const std::string& name);
    /// Renames a file; false when it cannot be renamed.
    virtual bool renameFile(const std::string& oldfullpath, const std::string& newfullpath);
    /// The size in bytes; 0 for a relative name that is not found, -1 when the file cannot be
    /// examined.
    virtual long getFileSize(const std::string& filepath);

protected:
    FileUtils();

    /// Search paths = the default root, resolution orders = the empty name; true.
    virtual bool init();

    /// Whether a path exists as the platform sees it (relative paths: in the resources).
    virtual bool isFileExistInternal(const std::string& filePath) const = 0;
    /// Whether the path names a directory (stat).
    virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
    /// The full path of searchPath + the name's directory + resolutionDirectory joined with the
    /// name's file part, or "" when it does not exist.
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath) const;
    /// `directory` joined with `filename` when that exists, else "".
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename) const;

    // The search without the missing-file report.
    std::string resolvePath(const std::string& filename) const;
    // The whole file; `text` adds a zero byte after the contents (not counted).
    Data readWholeFile(const std::string& filename, bool text);
    // A relative path gets the default root in front; non-empty results end in "/".
    std::string normalizedSearchPath(const std::string& path) const;

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrderArray;
    std::vector<std::string> _searchPathArray;
    std::string _defaultResRootPath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    std::string _writablePath;

private:
    static FileUtils* createPlatformInstance();
    static FileUtils* s_sharedFileUtils;
};

}  // namespace engine

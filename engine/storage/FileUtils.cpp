/*
 * Turns resource names into full paths and builds whole-file reading on that search. A read passes
 * from the public getters through readWholeFile to fullPathForFilename and resolvePath, which asks
 * the cache, then the lookup dictionary, then each pair of search path and resolution directory.
 * The setters that replace the dictionary or a whole order list also empty the cache, because its
 * paths were found under the old settings. Lookups add to that cache even though they are const,
 * so callers on several threads need their own locking. Writers take the path as given; property
 * lists are serialised first and then written through AtomicFile.
 */
#include "storage/FileUtils.h"

#include "base/Log.h"
#include "base/SAXParser.h"
#include "storage/AtomicFile.h"
#include "storage/PropertyList.h"
#include "storage/ZipUtils.h"

#include <unzip.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <memory>
#include <sys/stat.h>

namespace engine {

FileUtils* FileUtils::s_sharedFileUtils = nullptr;

namespace {

// Whether names that cannot be found are logged; process-wide, true at start-up.
bool s_fileUtilsPopupNotify = true;

// An empty path stays empty: the empty resolution directory must add nothing to a joined path, not
// a "/". "hd" becomes "hd/" and "hd/" is unchanged.
std::string fileUtilsWithFinalSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Closes the file on every early return of readWholeFile. unique_ptr does not call it for a null
// pointer, so a failed fopen needs no special case.
struct FileUtilsFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileUtilsFilePtr = std::unique_ptr<std::FILE, FileUtilsFileCloser>;

}  // namespace

// ---------------------------------------------------------------------------------------------
// lifetime

FileUtils* FileUtils::getInstance()
{
    if (s_sharedFileUtils) return s_sharedFileUtils;
    FileUtils* created = createPlatformInstance();
    // The pointer is published only after init() succeeds, so a failed start leaves nothing behind
    // and the next call tries again.
    if (!created || !created->init()) {
        delete created;
        return nullptr;
    }
    s_sharedFileUtils = created;
    // Parsers below this layer read their files through the search paths.
    SAXParser::setFileReader([](const std::string& filename) {
        // Looked up on each read instead of captured, so the reader never holds a pointer to a
        // deleted service.
        FileUtils* files = FileUtils::getInstance();
        return files ? files->getDataFromFile(filename) : Data();
    });
    return s_sharedFileUtils;
}

void FileUtils::destroyInstance()
{
    if (!s_sharedFileUtils) return;
    // The reader goes before the object: it calls getInstance(), which would create a new service
    // if a parser read a file after the pointer was cleared.
    SAXParser::setFileReader(nullptr);
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

FileUtils::FileUtils() { _fullPathCache.max_load_factor(1.0f); }

FileUtils::~FileUtils() = default;

bool FileUtils::init()
{
    // The root is copied into the list, so a subclass must fill _defaultResRootPath before this
    // runs. The single empty resolution below is needed too: with no entry at all the inner search
    // loop would never try a path.
    _searchPathArray.assign(1, _defaultResRootPath);
    _searchResolutionsOrderArray.assign(1, "");
    return true;
}

// ---------------------------------------------------------------------------------------------
// resolution

void FileUtils::purgeCachedEntries() { _fullPathCache.clear(); }

// Adds the missing-file report to resolvePath. Code that merely probes, such as isFileExist and
// getFileSize, calls resolvePath directly and so stays silent.
std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    std::string path = resolvePath(filename);
    if (path.empty() && !filename.empty() && isPopupNotify()) {
        log("FileUtils: no file found for '%s'", filename.c_str());
    }
    return path;
}

std::string FileUtils::resolvePath(const std::string& filename) const
{
    if (filename.empty()) return "";
    // Absolute names skip the cache, the dictionary and the existence test, so a non-empty result
    // does not prove that the file exists.
    if (isAbsolutePath(filename)) return filename;
    const auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) return cached->second;

    const std::string newFilename = getNewFilename(filename);
    // The search path is the outer loop, so an earlier path wins even with a later resolution.
    // With paths "/a/", "/b/" and resolutions "hd/", "", the name "ui/x.png" tries
    // "/a/ui/hd/x.png", "/a/ui/x.png", "/b/ui/hd/x.png" and then "/b/ui/x.png".
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                // Keyed by the name before renaming, so a later hit skips the dictionary as well.
                // Misses are not stored: a file that appears later is found by the next call, and
                // a missing name costs the full search each time.
                _fullPathCache.emplace(filename, fullPath);
                return fullPath;
            }
        }
    }
    return "";
}

std::string FileUtils::getNewFilename(const std::string& filename) const
{
    // The match is on the whole name, directory included, and is made once: the replacement is not
    // looked up again.
    const auto entry = _filenameLookupDict.find(filename);
    return entry == _filenameLookupDict.end() ? filename : entry->second.asString();
}

std::string FileUtils::getPathForFilename(const std::string& filename,
                                          const std::string& resolutionDirectory,
                                          const std::string& searchPath) const
{
    std::string file = filename;
    std::string directory;
    // Splitting at the last "/" lets the resolution directory go between the two parts. A name
    // without "/" leaves the directory empty, so "x.png" with "hd/" in "/a/" becomes
    // "/a/hd/x.png".
    const auto slash = filename.find_last_of('/');
    if (slash != std::string::npos) {
        directory = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    return getFullPathForDirectoryAndFilename(searchPath + directory + resolutionDirectory, file);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) const
{
    const std::string path = fileUtilsWithFinalSlash(directory) + filename;
    // The platform subclass answers the existence test. The empty result tells resolvePath to go
    // on with its next candidate.
    return isFileExistInternal(path) ? path : "";
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeFile) const
{
    // "x.png" next to "ui/menu.plist" gives "ui/x.png"; when relativeFile has no "/", the result
    // is just the renamed file name.
    const auto slash = relativeFile.find_last_of('/');
    const std::string directory =
        slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
    return directory + getNewFilename(filename);
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& dictionary)
{
    _fullPathCache.clear();
    _filenameLookupDict = dictionary;
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename)
{
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty()) return;
    const ValueMap dictionary = getValueMapFromFile(fullPath);
    if (dictionary.empty()) return;
    const auto metadata = dictionary.find("metadata");
    const auto filenames = dictionary.find("filenames");
    // Both entries must be present and be maps before asValueMap() is called on them below.
    if (metadata == dictionary.end() || metadata->second.getType() != Value::Type::MAP ||
        filenames == dictionary.end() || filenames->second.getType() != Value::Type::MAP) {
        log("FileUtils: '%s' is not a file-name lookup dictionary", filename.c_str());
        return;
    }
    const ValueMap& meta = metadata->second.asValueMap();
    const auto version = meta.find("version");
    // Any other version is passed over without a log line, and the dictionary already installed
    // stays in force.
    if (version != meta.end() && version->second.asInt() == 1) {
        setFilenameLookupDictionary(filenames->second.asValueMap());
    }
}

std::string FileUtils::normalizedSearchPath(const std::string& path) const
{
    // With the root "/res/", "ui" becomes "/res/ui/", "/data" becomes "/data/", and an empty path
    // becomes the root itself.
    return fileUtilsWithFinalSlash(isAbsolutePath(path) ? path : _defaultResRootPath + path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    _fullPathCache.clear();
    _searchPathArray.clear();
    bool hasDefaultRoot = false;
    for (const std::string& path : searchPaths) {
        _searchPathArray.push_back(normalizedSearchPath(path));
        // Compared after normalising, so an empty path from the caller counts as the root and
        // keeps its place in the order. The root must be stored with its final "/" to be
        // recognised here.
        hasDefaultRoot = hasDefaultRoot || _searchPathArray.back() == _defaultResRootPath;
    }
    if (!hasDefaultRoot) _searchPathArray.push_back(_defaultResRootPath);
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    // Names already in the cache keep their old path, even when the new search path goes first and
    // holds a file of that name; call purgeCachedEntries() to have them searched again.
    const std::string normalized = normalizedSearchPath(path);
    if (front) _searchPathArray.insert(_searchPathArray.begin(), normalized);
    else _searchPathArray.push_back(normalized);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return _searchPathArray; }

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders)
{
    _fullPathCache.clear();
    _searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (const std::string& order : orders) {
        _searchResolutionsOrderArray.push_back(fileUtilsWithFinalSlash(order));
        hasEmpty = hasEmpty || order.empty();
    }
    // The empty entry finds files that lie directly in the name's own directory. Added last, it
    // serves as the fallback after the caller's resolutions.
    if (!hasEmpty) _searchResolutionsOrderArray.push_back("");
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front)
{
    const std::string normalized = fileUtilsWithFinalSlash(order);
    if (front) _searchResolutionsOrderArray.insert(_searchResolutionsOrderArray.begin(), normalized);
    else _searchResolutionsOrderArray.push_back(normalized);
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const
{
    return _searchResolutionsOrderArray;
}

void FileUtils::setWritablePath(const std::string& writablePath) { _writablePath = writablePath; }

// The flag lives outside the object, so it keeps its value through destroyInstance() and a new
// getInstance().
void FileUtils::setPopupNotify(bool notify) { s_fileUtilsPopupNotify = notify; }

bool FileUtils::isPopupNotify() const { return s_fileUtilsPopupNotify; }

// ---------------------------------------------------------------------------------------------
// reading

Data FileUtils::readWholeFile(const std::string& filename, bool text)
{
    // Every failure below returns this empty Data, so callers cannot tell a missing or unreadable
    // file from an empty one.
    Data data;
    if (filename.empty()) return data;
    // Resolved like any lookup, so a missing file is reported as one.
    const std::string path = getSuitableFOpen(fullPathForFilename(filename));
    if (path.empty()) return data;
    FileUtilsFilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return data;
    // Only regular files have a meaningful size (a directory opens, but reports nonsense).
    struct stat info {};
    // Asked of the open file, not of the path, so kind and size belong to what is being read even
    // if the name is replaced meanwhile.
    if (::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return data;
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    auto* buffer = static_cast<unsigned char*>(std::malloc(size + (text ? 1 : 0)));
    if (!buffer) {
        log("FileUtils: out of memory reading '%s' (%zu bytes)", path.c_str(), size);
        return data;
    }
    const std::size_t read = std::fread(buffer, 1, size, file.get());
    // Placed after the bytes really read, which may be fewer than `size` if the file shrank. At
    // most this is index `size`, the extra byte allocated for text.
    if (text) buffer[read] = 0;
    if (read == 0) {
        std::free(buffer);
        return data;
    }
    // The buffer passes to `data` here and is not freed in this function; only the empty case
    // above has to free it by hand.
    data.fastSet(buffer, static_cast<std::int64_t>(read));
    return data;
}

Data FileUtils::getDataFromFile(const std::string& filename) { return readWholeFile(filename, false); }

std::string FileUtils::getStringFromFile(const std::string& filename)
{
    const Data data = readWholeFile(filename, true);
    if (data.isNull()) return "";
    // The length comes from the zero byte that readWholeFile added, so a zero inside the file ends
    // the text early: "ab", zero, "cd" gives "ab".
    return std::string(reinterpret_cast<const char*>(data.getBytes()));
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* /*mode*/,
                                      ssize_t* size)
{
    if (size) *size = 0;
    Data data = readWholeFile(filename, false);
    std::int64_t length = 0;
    // Takes the buffer out of `data`, so that it outlives this function and belongs to the caller.
    // The mode argument has no effect; the file is opened as binary in any case.
    unsigned char* buffer = data.takeBuffer(&length);
    if (size) *size = static_cast<ssize_t>(length);
    return buffer;
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath,
                                             const std::string& filename, ssize_t* size)
{
    if (size) *size = 0;
    if (zipFilePath.empty()) return nullptr;
    unzFile archive = unzOpen(zipFilePath.c_str());
    if (!archive) return nullptr;
    unsigned char* buffer = nullptr;
    std::size_t length = 0;
    char memberName[260];
    unz_file_info info{};
    // The order matters: locating selects the member that the next two calls work on. The 1 asks
    // for a case-sensitive name match.
    if (unzLocateFile(archive, filename.c_str(), 1) == UNZ_OK &&
        unzGetCurrentFileInfo(archive, &info, memberName, sizeof memberName, nullptr, 0,
                              nullptr, 0) == UNZ_OK &&
        unzOpenCurrentFile(archive) == UNZ_OK) {
        length = info.uncompressed_size;
        // Checked before the allocation, since the size is just what the archive states about
        // itself.
        if (length > ZipUtils::getInflateLimit()) {
            log("FileUtils: '%s' in '%s' is larger than the limit of %zu bytes", filename.c_str(),
                zipFilePath.c_str(), ZipUtils::getInflateLimit());
            unzCloseCurrentFile(archive);
        } else {
            // At least one byte is requested, so an empty member returns a non-null buffer with
            // size 0 and differs from a failure, which returns null.
            buffer = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
            // A failed allocation counts as a failed read (-1) and so takes the same cleanup path
            // below, where freeing null does nothing.
            const int read = buffer ? unzReadCurrentFile(archive, buffer, unsigned(length)) : -1;
            // A member that yields fewer bytes than its directory promises is damaged, and so
            // is one whose bytes do not match its checksum (checked when it is closed).
            const bool whole = read >= 0 && std::size_t(read) == length;
            // The close stands first in the condition because a short read would otherwise skip
            // it.
            if (unzCloseCurrentFile(archive) != UNZ_OK || !whole) {
                log("FileUtils: cannot read '%s' from '%s'", filename.c_str(), zipFilePath.c_str());
                std::free(buffer);
                buffer = nullptr;
            }
        }
    }
    unzClose(archive);
    if (buffer && size) *size = static_cast<ssize_t>(length);
    return buffer;
}

std::string FileUtils::getSuitableFOpen(const std::string& path) const { return path; }

// ---------------------------------------------------------------------------------------------
// property lists

ValueMap FileUtils::getValueMapFromFile(const std::string& filename)
{
    const Data data = getDataFromFile(filename);
    if (data.isNull()) return ValueMap();
    return PropertyList::parseValueMap(reinterpret_cast<const char*>(data.getBytes()),
                                       static_cast<std::size_t>(data.getSize()), filename);
}

ValueMap FileUtils::getValueMapFromData(const char* filedata, int filesize)
{
    // A negative size has to stop here: the cast below would turn it into a huge one.
    if (!filedata || filesize <= 0) return ValueMap();
    return PropertyList::parseValueMap(filedata, static_cast<std::size_t>(filesize), "data");
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename)
{
    const Data data = getDataFromFile(filename);
    if (data.isNull()) return ValueVector();
    return PropertyList::parseValueVector(reinterpret_cast<const char*>(data.getBytes()),
                                          static_cast<std::size_t>(data.getSize()), filename);
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& fullPath)
{
    return writeValueMapToFile(dict, fullPath);
}

namespace {
namespace plist_file {

// Writes a serialised property list; an empty one means it could not be serialised.
bool writeSerialized(const std::string& fullPath, const std::string& text)
{
    // Tested before anything is opened, so a file already at fullPath stays as it was.
    if (text.empty()) {
        log("FileUtils: \"%s\" not written: its values cannot be held in a property list", fullPath.c_str());
        return false;
    }
    return AtomicFile::write(fullPath, text);
}

}  // namespace plist_file
}  // namespace

bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& fullPath)
{
    return plist_file::writeSerialized(fullPath, PropertyList::serialize(dict));
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath)
{
    return plist_file::writeSerialized(fullPath, PropertyList::serialize(vecData));
}

// ---------------------------------------------------------------------------------------------
// writing and the file system

bool FileUtils::writeStringToFile(const std::string& dataStr, const std::string& fullPath)
{
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(dataStr.data()),
              static_cast<std::int64_t>(dataStr.size()));
    return writeDataToFile(data, fullPath);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath)
{
    if (fullPath.empty()) return false;
    // "wb" empties an existing file at once, so a write that fails afterwards does not bring the
    // old contents back. The property-list writers use AtomicFile instead.
    std::FILE* file = std::fopen(getSuitableFOpen(fullPath).c_str(), "wb");
    if (!file) {
        log("FileUtils: cannot open '%s' for writing: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(data.getSize());
    // Empty data still creates an empty file; fwrite is skipped because there may be no bytes to
    // point to.
    const std::size_t written = size > 0 ? std::fwrite(data.getBytes(), 1, size, file) : 0;
    // fclose flushes the stdio buffer: its failure is a failed write too.
    const bool closed = std::fclose(file) == 0;
    if (written != size || !closed) {
        log("FileUtils: cannot write '%s' completely (%zu of %zu bytes): %s", fullPath.c_str(),
            written, size, std::strerror(errno));
        return false;
    }
    return true;
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    // resolvePath returns absolute names untested, so they are checked here. A relative name found
    // in the cache counts as existing without another look at the disk.
    if (isAbsolutePath(filename)) return isFileExistInternal(filename);
    return !resolvePath(filename).empty();
}

std::string FileUtils::getFileExtension(const std::string& filePath) const
{
    const auto slash = filePath.find_last_of('/');
    const auto dot = filePath.find_last_of('.');
    // A "." before the last "/" belongs to a directory: "v1.2/readme" gives "", while "a/B.PNG"
    // gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = filePath.substr(dot);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isDirectoryExistInternal(const std::string& dirPath) const
{
    struct stat info {};
    // stat follows links, so a link to a directory counts as one.
    return ::stat(dirPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const
{
    if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath);
    const auto cached = _fullPathCache.find(dirPath);
    // Files and directories share the cache, so the entry is tested again. When it no longer names
    // a directory, the answer is false without a new search.
    if (cached != _fullPathCache.end()) return isDirectoryExistInternal(cached->second);
    for (const std::string& searchPath : _searchPathArray) {
        for (const std::string& resolution : _searchResolutionsOrderArray) {
            // Joined as it stands, without the lookup dictionary. dirPath needs its own final "/"
            // if a resolution is to follow: "ui/" with "hd/" in "/a/" gives "/a/ui/hd/".
            const std::string candidate = searchPath + dirPath + resolution;
            if (isDirectoryExistInternal(candidate)) {
                // Cached as the platform names it (relative candidates are inside the resources).
                std::string found = getFullPathForDirectoryAndFilename(candidate, "");
                _fullPathCache.emplace(dirPath, found.empty() ? candidate : found);
                return true;
            }
        }
    }
    return false;
}

bool FileUtils::createDirectory(const std::string& dirPath)
{
    if (isDirectoryExist(dirPath)) return true;
    std::string prefix;
    std::size_t start = 0;
    while (start < dirPath.size()) {
        // Each round adds one component with its separator: "/a/b/c" is handled as "/", "/a/",
        // "/a/b/" and "/a/b/c", so a parent exists before its child is made.
        const auto separator = dirPath.find_first_of("/\\", start);
        const std::size_t end = separator == std::string::npos ? dirPath.size() : separator + 1;
        prefix += dirPath.substr(start, end - start);
        start = end;
        if (DIR* directory = ::opendir(prefix.c_str())) {
            ::closedir(directory);
            continue;
        }
        // An entry of that name that is not a directory (a file in the way) cannot be made one.
        if (::mkdir(prefix.c_str(), 0777) != 0 &&
            (errno != EEXIST || !FileUtils::isDirectoryExistInternal(prefix))) {
            // EEXIST alone is no failure: the directory may be unreadable to opendir or have been
            // made by someone else in between. Parents created in earlier rounds stay.
            return false;
        }
    }
    return true;
}

namespace {

int fileUtilsRemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // remove() deletes files and empty directories alike. The non-zero return below ends the walk
    // and becomes the result of nftw.
    if (std::remove(path) == 0) return 0;
    log("Fail to remove: %s ", path);
    return 1;
}

}  // namespace

bool FileUtils::removeDirectory(const std::string& dirPath)
{
    // An empty path passes this test but fails the directory test below.
    if (!dirPath.empty() && dirPath.back() != '/') return false;
    // The walk drops the final "/" and would remove a file of that name: only a directory (or
    // a link to one, which alone goes) is a tree to remove.
    if (!FileUtils::isDirectoryExistInternal(dirPath)) return false;
    // FTW_DEPTH visits the contents before their directory, which is therefore empty when its turn
    // comes; FTW_PHYS keeps the walk from following links. At most 64 directories are held open at
    // once.
    return ::nftw(dirPath.c_str(), &fileUtilsRemoveEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

// remove() also deletes an empty directory, so success does not prove that a file was there.
bool FileUtils::removeFile(const std::string& filepath) { return std::remove(filepath.c_str()) == 0; }

bool FileUtils::renameFile(const std::string& path, const std::string& oldname,
                           const std::string& name)
{
    return renameFile(path + oldname, path + name);
}

bool FileUtils::renameFile(const std::string& oldfullpath, const std::string& newfullpath)
{
    // On POSIX this replaces a file already at the new name, and it fails across file systems.
    return std::rename(oldfullpath.c_str(), newfullpath.c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& filepath)
{
    std::string path = filepath;
    if (!isAbsolutePath(path)) {
        path = resolvePath(path);
        if (path.empty()) return 0;
    }
    struct stat info {};
    // An absolute or cached path has not been checked on this call, so the file may be gone; that
    // gives -1, not the 0 of a failed search.
    if (::stat(path.c_str(), &info) != 0) return -1;
    return static_cast<long>(info.st_size);
}

}  // namespace engine

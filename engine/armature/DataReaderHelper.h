#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/Ref.h"

namespace engine::studio {

/// The state of reading one armature file.
struct ArmatureFileContext {
    /// The path given to addDataFromFile; every object read is recorded for it.
    std::string fileName;
    /// fileName up to and including its last "/", or empty.
    std::string basePath;
    /// JSON and binary: factor applied to positions.
    float contentScale = 1;
    /// XML: the root element's "version".
    float xmlVersion = 0;
    /// JSON and binary: the "version" of the armature entry read last.
    float dataVersion = 0.1f;
};

/// Reads armature files (".xml", ".json"/".exportjson", ".csb" binary JSON) into the armature
/// data manager. Every count, index and name read is checked: values outside their range are
/// clamped, entries that name nothing are skipped, and a document that does not parse adds
/// nothing. Each file is read once until removeConfigFile.
class DataReaderHelper : public Ref {
public:
    /// Most frames a duration, frame index or delay may span; larger values are clamped.
    static constexpr int kMaxFrames = 1 << 20;

    /// The single reader, created on first use.
    static DataReaderHelper* getInstance();
    /// Deletes the reader and forgets which files were read.
    static void purge();

    /// Reads the file unless it was read before. False (one logged line naming the file) when
    /// it cannot be read, has another extension, or does not parse; true when read or already read.
    bool addDataFromFile(const std::string& filePath);
    /// Forgets that the file was read (its last occurrence).
    void removeConfigFile(const std::string& filePath);
    /// Whether the file is in the list of files read.
    bool isConfigFileRead(const std::string& filePath) const;

    /// Reads an XML document; false (logged) when it does not parse, has no root element or
    /// has an element of more than SAXParser::kMaxAttributes attributes.
    static bool addDataFromCache(const std::string& text, ArmatureFileContext& context);
    /// Reads a JSON document (a UTF-8 byte-order mark is skipped); false (logged) when it does
    /// not parse or is not an object.
    static bool addDataFromJsonCache(const std::string& text, ArmatureFileContext& context);
    /// Reads a binary JSON document; false (logged) when malformed or its root is not an object.
    /// A document that names its nodes as children more often than it could hold them is read
    /// only as far as a budget set by its size allows (logged).
    static bool addDataFromBinaryCache(const std::uint8_t* bytes, std::size_t size, ArmatureFileContext& context);

private:
    DataReaderHelper() = default;

    std::mutex _readMutex;
    std::vector<std::string> _configFileList;
};

}  // namespace engine::studio

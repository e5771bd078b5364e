#pragma once

#include <string>

#include "base/Ref.h"
#include "base/Value.h"

namespace engine {

/// The process-wide record of engine facts and GPU capabilities: a dictionary of named
/// information values ("engine.version", "gl.renderer", ...) plus cached limits and flags that
/// hot paths test. Created on first use with every capability false and every limit 0; the
/// director fills in the GPU facts once a GL context exists (gatherGPUInfo).
///
/// Setting keys read through getValue ("engine.fps" 60, "engine.display_fps" false,
/// "engine.gl.projection" "3d", "engine.texture.pixel_format_for_png" "rgba8888",
/// "engine.texture.pvrv2_has_alpha_premultiplied" false) are never stored, so callers' defaults
/// apply. Written on the GL thread only; the flags do not change after gathering.
class Configuration : public Ref {
public:
    /// The record, created on first use.
    static Configuration* getInstance();
    /// Releases the record; the next getInstance creates a fresh one.
    static void destroyInstance();

    /// Writes the engine information keys; true.
    bool init();

    /// Reads the GL strings, limits and extensions into the record. Needs a current context;
    /// leaves no GL error behind.
    void gatherGPUInfo();

    /// A printable description of every information value.
    std::string getInfo() const;

    /// The stored value for `key`, or `defaultValue` when there is none.
    Value getValue(const std::string& key, const Value& defaultValue = Value()) const;

    /// Stores `value` under `key` (a null value removes it).
    void setValue(const std::string& key, const Value& value);

    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    int getMaxSamplesAllowed() const { return _maxSamplesAllowed; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    /// Whether vertex array objects may be used.
    bool supportsShareableVAO() const { return _supportsShareableVAO; }
    /// Always false here, whatever the extension string says (the "gl.supports_ETC1" key still
    /// records the extension).
    bool supportsETC() const { return false; }
    /// Always false here (the "gl.supports_S3TC" key still records the extension).
    bool supportsS3TC() const { return false; }

    /// Whether `extensionName` occurs in the GL extension string read by gatherGPUInfo.
    bool checkForGLExtension(const std::string& extensionName) const;

    int getMaxSupportDirLightInShader() const { return _maxDirLightInShader; }
    int getMaxSupportPointLightInShader() const { return _maxPointLightInShader; }
    int getMaxSupportSpotLightInShader() const { return _maxSpotLightInShader; }
    int getAnimate3DQuality() const { return _animate3DQuality; }
    /// GL_MAX_VERTEX_UNIFORM_VECTORS as the GPU reports it (0 before gatherGPUInfo).
    int getMaxVertexUniformVectors() const { return _maxVertexUniformVectors; }
    /// Joints the skinning programs hold (three palette rows each): at most 60, fewer when the
    /// GPU's vertex uniform vectors (ES 2.0's minimum of 128 before gatherGPUInfo) leave less
    /// room beside the matrices and light positions.
    int getMaxSupportSkinningJoints() const;

    /// Sets the light counts the lit shaders are built for (as a loaded configuration would);
    /// the program cache rebuilds its lit programs on "config_file_loaded".
    void setMaxSupportLightsInShader(int directional, int point, int spot);

private:
    void readLimits();
    void readExtensions();

    int _maxTextureSize = 0;
    int _maxVertexUniformVectors = 0;
    int _maxTextureUnits = 0;
    int _maxSamplesAllowed = 0;
    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    std::string _glExtensions;
    int _maxDirLightInShader = 1;
    int _maxPointLightInShader = 1;
    int _maxSpotLightInShader = 1;
    int _animate3DQuality = 1;
    ValueMap _valueDict;
};

}  // namespace engine

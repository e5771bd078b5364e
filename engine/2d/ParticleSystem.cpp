#include "2d/ParticleSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

#include <sys/stat.h>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/RandomHelper.h"
#include "base/base64.h"
#include "image/Image.h"
#include "math/MathBase.h"
#include "renderer/GLFunctions.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "storage/PropertyList.h"
#include "storage/ZipUtils.h"

namespace engine {

/// Reads the keys of a particle property list with their documented conversions; a key of the
/// wrong kind (an array or dictionary where a number or text belongs) reads as absent and is
/// logged once with the file name.
class ParticlePlistReader {
public:
    ParticlePlistReader(const ValueMap& dictionary, const std::string& file) : _map(dictionary), _file(file) {}

    /// The key's integer (numbers truncated, texts by their leading integer), or `fallback`.
    int integer(const char* key, int fallback = 0) const
    {
        const Value* value = scalar(key);
        return value ? value->asInt() : fallback;
    }
    /// The key's real number, or `fallback`.
    float real(const char* key, float fallback = 0.0f) const
    {
        const Value* value = scalar(key);
        return value ? value->asFloat() : fallback;
    }
    /// The key's text, or empty.
    std::string text(const char* key) const
    {
        const Value* value = scalar(key);
        return value ? value->asString() : std::string();
    }
    bool boolean(const char* key) const
    {
        const Value* value = scalar(key);
        return value && value->asBool();
    }
    bool has(const char* key) const { return scalar(key) != nullptr; }
    const std::string& file() const { return _file; }

private:
    const Value* scalar(const char* key) const
    {
        const auto found = _map.find(key);
        if (found == _map.end() || found->second.isNull()) return nullptr;
        const Value::Type type = found->second.getType();
        if (type == Value::Type::VECTOR || type == Value::Type::MAP || type == Value::Type::INT_KEY_MAP) {
            log("ParticleSystem: \"%s\" in %s has the wrong type; ignored", key, _file.c_str());
            return nullptr;
        }
        return &found->second;
    }

    const ValueMap& _map;
    std::string _file;
};

namespace {
namespace particle_system {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// The cheap generator each spawn pass draws from: a linear congruence whose low 15 bits become
// a value in [-1, 1).
class SpawnRandom {
public:
    explicit SpawnRandom(std::uint32_t seed) : _seed(seed) {}
    float next()
    {
        _seed = _seed * 134775813u + 1u;
        std::uint32_t bits = ((_seed & 0x7FFFu) << 8) | 0x40000000u;  // 2.0 with the bits on top
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value - 3.0f;
    }

private:
    std::uint32_t _seed;
};

float clampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Decodes base64 of a gzip- or zlib-compressed image; null (logged) at the first failure.
Image* decodeEmbeddedImage(const std::string& text, const std::string& file)
{
    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<unsigned int>(text.size()), &decoded);
    unsigned char* inflated = nullptr;
    const ssize_t inflatedLength = decoded ? ZipUtils::inflateMemory(decoded, decodedLength, &inflated) : 0;
    std::free(decoded);
    Image* image = nullptr;
    if (inflated && inflatedLength > 0) {
        image = new Image();
        if (!image->initWithImageData(inflated, inflatedLength)) {
            image->release();
            image = nullptr;
        }
    }
    std::free(inflated);
    if (!image) log("ParticleSystem: the embedded texture of %s is corrupt; no texture", file.c_str());
    return image;
}

// The texture name of the list, moved into the list's own directory where it names another.
std::string resolveTextureName(const std::string& name, const std::string& directory)
{
    if (name.empty() || directory.empty()) return name;
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return directory + name;
    if (name.substr(0, slash + 1) != directory) return directory + name.substr(slash + 1);
    return name;
}

// What the file system says of a file: a write, a truncation or a rename over it changes
// at least its inode, size or change time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds; no call can set it back
    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
};

// A file system may keep times as coarsely as 2 s: a change made within that time of the last
// one may leave the stamp as it was.
constexpr std::int64_t kStampGranularity = 2'000'000'000;

std::int64_t nanoseconds(const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

// The stamp of the file at `path`; false when it cannot be examined.
bool stampOf(const std::string& path, FileStamp& stamp)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    stamp = {info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
    return true;
}

// Whether the file's last change lies far enough in the past that any later change must show
// in its stamp. The file system's own clock is the calendar clock, whatever a test installed.
bool settled(const FileStamp& stamp)
{
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        Clock::system().wallNow().time_since_epoch());
    return stamp.changed < now.count() - kStampGranularity;
}

// A particle list as read and parsed from its file.
struct ParsedList {
    std::string bytes;
    ValueMap keys;
    FileStamp stamp;
    bool trusted = false;  // the stamp alone tells whether the file changed
};

// The lists parsed so far, by full path. A board makes one system per ball from the same list:
// the file is read again only when its stamp has changed (or was taken too soon after a change
// to tell), and parsed again only when its bytes have changed. Particle systems are made on the
// GL thread only.
std::unordered_map<std::string, std::shared_ptr<const ParsedList>>& parsedLists()
{
    static std::unordered_map<std::string, std::shared_ptr<const ParsedList>> lists;
    return lists;
}

// The keys of the list at `path`, empty when it cannot be read or parsed.
std::shared_ptr<const ParsedList> readList(const std::string& path)
{
    FileStamp stamp;
    const bool stamped = stampOf(path, stamp);
    std::shared_ptr<const ParsedList>& cached = parsedLists()[path];
    if (stamped && cached && cached->trusted && cached->stamp == stamp) return cached;
    const Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) return nullptr;
    std::string bytes(reinterpret_cast<const char*>(data.getBytes()), static_cast<std::size_t>(data.getSize()));
    const bool trusted = stamped && settled(stamp);
    if (cached && cached->bytes == bytes && cached->trusted == trusted && cached->stamp == stamp) return cached;
    auto parsed = std::make_shared<ParsedList>();
    parsed->keys = cached && cached->bytes == bytes
                       ? cached->keys
                       : PropertyList::parseValueMap(bytes.data(), bytes.size(), path);
    parsed->bytes = std::move(bytes);
    parsed->stamp = stamp;
    parsed->trusted = trusted;
    cached = std::move(parsed);
    return cached;
}

}  // namespace particle_system
}  // namespace

ParticleSystem::~ParticleSystem()
{
    _particleData.release();
    if (_texture) _texture->release();
}

bool ParticleSystem::init() { return initWithTotalParticles(150); }

bool ParticleSystem::initWithTotalParticles(int count)
{
    _totalParticles = count;
    if (!_particleData.init(count)) {
        log("ParticleSystem: not enough memory for %d particles", count);
        return false;
    }
    _allocatedParticles = count;
    _isActive = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _isAutoRemoveOnFinish = false;
    _transformSystemDirty = false;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& file)
{
    FileUtils* files = FileUtils::getInstance();
    _plistFile = files->fullPathForFilename(file);
    const std::shared_ptr<const particle_system::ParsedList> list = particle_system::readList(_plistFile);
    static const ValueMap kNoKeys;
    const ValueMap& dictionary = list ? list->keys : kNoKeys;
    if (dictionary.empty()) log("ParticleSystem: %s is not a readable property list", file.c_str());
    const std::size_t slash = file.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    return initWithDictionary(dictionary, directory);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& directory)
{
    const ParticlePlistReader reader(dictionary, _plistFile.empty() ? std::string("a particle list") : _plistFile);
    int count = reader.integer("maxParticles");
    if (count > kMaxParticleCount) {
        log("ParticleSystem: %s asks for %d particles; capped at %d", reader.file().c_str(), count,
            kMaxParticleCount);
        count = kMaxParticleCount;
    } else if (count <= 0) {
        log("ParticleSystem: %s has no particle budget; it shows nothing", reader.file().c_str());
        count = 0;
    }
    if (!initWithTotalParticles(count)) return false;

    readCommonKeys(reader);
    const int emitterType = reader.integer("emitterType");
    if (emitterType != 0 && emitterType != 1) {
        log("ParticleSystem: %s has the unknown emitter type %d", reader.file().c_str(), emitterType);
        return false;
    }
    _emitterMode = static_cast<Mode>(emitterType);
    readModeKeys(reader);
    _life = reader.real("particleLifespan");
    _lifeVar = reader.real("particleLifespanVariance");
    updateEmissionRateFromLife();

    _opacityModifyRGB = false;
    loadTexture(reader, directory);
    _yCoordFlipped = reader.integer("yCoordFlipped", 1);
    return true;
}

void ParticleSystem::readCommonKeys(const ParticlePlistReader& reader)
{
    _configName = reader.text("configName");
    _angle = reader.real("angle");
    _angleVar = reader.real("angleVariance");
    _duration = reader.real("duration");
    _blendFunc.src = _configName.empty() ? static_cast<unsigned int>(reader.integer("blendFuncSource"))
                                         : static_cast<unsigned int>(truncateToInt(reader.real("blendFuncSource")));
    _blendFunc.dst = static_cast<unsigned int>(reader.integer("blendFuncDestination"));
    auto color = [&](const char* r, const char* g, const char* b, const char* a) {
        return Color4F(reader.real(r), reader.real(g), reader.real(b), reader.real(a));
    };
    _startColor = color("startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha");
    _startColorVar = color("startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
                           "startColorVarianceAlpha");
    _endColor = color("finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha");
    _endColorVar = color("finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
                         "finishColorVarianceAlpha");
    _startSize = reader.real("startParticleSize");
    _startSizeVar = reader.real("startParticleSizeVariance");
    _endSize = reader.real("finishParticleSize");
    _endSizeVar = reader.real("finishParticleSizeVariance");
    setPosition(reader.real("sourcePositionx"), reader.real("sourcePositiony"));
    _posVar = Vec2(reader.real("sourcePositionVariancex"), reader.real("sourcePositionVariancey"));
    _startSpin = reader.real("rotationStart");
    _startSpinVar = reader.real("rotationStartVariance");
    _endSpin = reader.real("rotationEnd");
    _endSpinVar = reader.real("rotationEndVariance");
}

void ParticleSystem::readModeKeys(const ParticlePlistReader& reader)
{
    if (_emitterMode == Mode::GRAVITY) {
        _modeA.gravity = Vec2(reader.real("gravityx"), reader.real("gravityy"));
        _modeA.speed = reader.real("speed");
        _modeA.speedVar = reader.real("speedVariance");
        _modeA.radialAccel = reader.real("radialAcceleration");
        _modeA.radialAccelVar = reader.real("radialAccelVariance");
        _modeA.tangentialAccel = reader.real("tangentialAcceleration");
        _modeA.tangentialAccelVar = reader.real("tangentialAccelVariance");
        _modeA.rotationIsDir = reader.boolean("rotationIsDir");
        return;
    }
    // Lists written with a configuration name store these three as whole numbers.
    auto configured = [&](const char* key) {
        return _configName.empty() ? reader.real(key) : static_cast<float>(reader.integer(key));
    };
    _modeB.startRadius = configured("maxRadius");
    _modeB.startRadiusVar = reader.real("maxRadiusVariance");
    _modeB.endRadius = configured("minRadius");
    _modeB.endRadiusVar = reader.real("minRadiusVariance");
    _modeB.rotatePerSecond = configured("rotatePerSecond");
    _modeB.rotatePerSecondVar = reader.real("rotatePerSecondVariance");
}

void ParticleSystem::loadTexture(const ParticlePlistReader& reader, const std::string& directory)
{
    const std::string name = particle_system::resolveTextureName(reader.text("textureFileName"), directory);
    TextureCache* cache = _director->getTextureCache();
    if (!cache) return;
    const std::string embedded = reader.text("textureImageData");
    FileUtils* files = FileUtils::getInstance();
    const bool notify = files->isPopupNotify();
    files->setPopupNotify(false);
    Texture2D* texture = name.empty() ? nullptr : cache->addImage(name);
    // Systems of the same list share the texture decoded from it for the first; the key holds
    // the embedded bytes' digest, so a list whose picture was changed on disk decodes it anew.
    const std::string key =
        embedded.empty() ? std::string() : _plistFile + name + "#" + std::to_string(std::hash<std::string>()(embedded));
    if (!texture && !embedded.empty()) texture = cache->getTextureForKey(key);
    files->setPopupNotify(notify);
    if (texture) {
        setTexture(texture);
        return;
    }
    if (embedded.empty()) {
        if (!name.empty()) log("ParticleSystem: texture %s of %s not found", name.c_str(), reader.file().c_str());
        return;
    }
    if (Image* image = particle_system::decodeEmbeddedImage(embedded, reader.file())) {
        if (Texture2D* made = cache->addImage(image, key)) setTexture(made);
        image->release();
    }
}

void ParticleSystem::updateEmissionRateFromLife()
{
    _emissionRate = _life > 0 ? static_cast<float>(_totalParticles) / _life : 0.0f;
}

void ParticleSystem::addParticles(int count)
{
    using particle_system::clampUnit;
    particle_system::SpawnRandom random(RandomHelper::next());
    auto around = [&random](float value, float variance) { return value + variance * random.next(); };
    ParticleData& p = _particleData;
    const int start = _particleCount;
    const int end = start + count;
    _particleCount = end;

    // 1. Life.
    for (int i = start; i < end; ++i) p.timeToLive[i] = std::max(0.0f, around(_life, _lifeVar));
    // 2. Position in the spawn area.
    for (int i = start; i < end; ++i) p.posx[i] = around(_sourcePosition.x, _posVar.x);
    for (int i = start; i < end; ++i) p.posy[i] = around(_sourcePosition.y, _posVar.y);
    // 3. Colours: start into the colour arrays, end into the deltas, then the per-second change.
    auto fillColor = [&](std::vector<float>& out, float value, float variance) {
        for (int i = start; i < end; ++i) out[i] = clampUnit(around(value, variance));
    };
    fillColor(p.colorR, _startColor.r, _startColorVar.r);
    fillColor(p.colorG, _startColor.g, _startColorVar.g);
    fillColor(p.colorB, _startColor.b, _startColorVar.b);
    fillColor(p.colorA, _startColor.a, _startColorVar.a);
    fillColor(p.deltaColorR, _endColor.r, _endColorVar.r);
    fillColor(p.deltaColorG, _endColor.g, _endColorVar.g);
    fillColor(p.deltaColorB, _endColor.b, _endColorVar.b);
    fillColor(p.deltaColorA, _endColor.a, _endColorVar.a);
    auto toDelta = [&](std::vector<float>& delta, const std::vector<float>& startValue) {
        for (int i = start; i < end; ++i) delta[i] = (delta[i] - startValue[i]) / p.timeToLive[i];
    };
    toDelta(p.deltaColorR, p.colorR);
    toDelta(p.deltaColorG, p.colorG);
    toDelta(p.deltaColorB, p.colorB);
    toDelta(p.deltaColorA, p.colorA);
    // 4. Size.
    for (int i = start; i < end; ++i) p.size[i] = std::max(0.0f, around(_startSize, _startSizeVar));
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        for (int i = start; i < end; ++i) p.deltaSize[i] = 0;
    } else {
        for (int i = start; i < end; ++i) {
            p.deltaSize[i] = (std::max(0.0f, around(_endSize, _endSizeVar)) - p.size[i]) / p.timeToLive[i];
        }
    }
    // 5. Spin.
    for (int i = start; i < end; ++i) p.rotation[i] = around(_startSpin, _startSpinVar);
    for (int i = start; i < end; ++i) p.deltaRotation[i] = (around(_endSpin, _endSpinVar) - p.rotation[i]) / p.timeToLive[i];
    // 6. Emission origin.
    Vec2 origin;
    if (_positionType == PositionType::FREE) {
        origin = convertToWorldSpace(Vec2::ZERO);
    } else if (_positionType == PositionType::RELATIVE) {
        origin = _position;
    }
    for (int i = start; i < end; ++i) p.startPosX[i] = origin.x;
    for (int i = start; i < end; ++i) p.startPosY[i] = origin.y;
    // 7. Radius mode.
    using particle_system::kDegreesToRadians;
    if (_emitterMode == Mode::RADIUS) {
        for (int i = start; i < end; ++i) p.radius[i] = around(_modeB.startRadius, _modeB.startRadiusVar);
        for (int i = start; i < end; ++i) p.angle[i] = around(_angle, _angleVar) * kDegreesToRadians;
        for (int i = start; i < end; ++i) {
            p.degreesPerSecond[i] = around(_modeB.rotatePerSecond, _modeB.rotatePerSecondVar) * kDegreesToRadians;
        }
        if (_modeB.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS) {
            for (int i = start; i < end; ++i) p.deltaRadius[i] = 0;
        } else {
            for (int i = start; i < end; ++i) {
                p.deltaRadius[i] = (around(_modeB.endRadius, _modeB.endRadiusVar) - p.radius[i]) / p.timeToLive[i];
            }
        }
        return;
    }
    // 8. Gravity mode.
    for (int i = start; i < end; ++i) p.radialAccel[i] = around(_modeA.radialAccel, _modeA.radialAccelVar);
    for (int i = start; i < end; ++i) p.tangentialAccel[i] = around(_modeA.tangentialAccel, _modeA.tangentialAccelVar);
    for (int i = start; i < end; ++i) {
        const float a = around(_angle, _angleVar) * kDegreesToRadians;
        const float s = around(_modeA.speed, _modeA.speedVar);
        p.dirX[i] = std::cos(a) * s;
        p.dirY[i] = std::sin(a) * s;
        if (_modeA.rotationIsDir) {
            p.rotation[i] = -(std::atan2(p.dirY[i], p.dirX[i]) * particle_system::kRadiansToDegrees);
        }
    }
}

void ParticleSystem::stopSystem()
{
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem()
{
    _isActive = true;
    _elapsed = 0;
    for (int i = 0; i < _particleCount; ++i) _particleData.timeToLive[i] = 0;
}

void ParticleSystem::emit(float dt)
{
    // A negative rate emits as a zero one does: nothing.
    if (!_isActive || _emissionRate <= 0) return;
    const float rate = 1.0f / _emissionRate;
    if (_particleCount < _totalParticles) {
        _emitCounter = std::max(0.0f, _emitCounter + dt);
        const int count = static_cast<int>(std::min(float(_totalParticles - _particleCount), _emitCounter / rate));
        addParticles(count);
        _emitCounter -= rate * float(count);
    }
    _elapsed = std::max(0.0f, _elapsed + dt);
    if (_duration != DURATION_INFINITY && _elapsed > _duration) stopSystem();
}

void ParticleSystem::removeDeadParticles()
{
    ParticleData& p = _particleData;
    // Dead particles at the tail go first, so the one moved forward is always alive.
    while (_particleCount > 0 && p.timeToLive[_particleCount - 1] <= 0) --_particleCount;
    for (int i = 0; i < _particleCount; ++i) {
        if (p.timeToLive[i] > 0) continue;
        p.copyParticle(i, _particleCount - 1);
        --_particleCount;
        while (_particleCount > 0 && p.timeToLive[_particleCount - 1] <= 0) --_particleCount;
    }
}

void ParticleSystem::moveGravityParticles(float dt)
{
    ParticleData& p = _particleData;
    const float flip = float(_yCoordFlipped);
    for (int i = 0; i < _particleCount; ++i) {
        Vec2 normal;
        const Vec2 offset(p.posx[i], p.posy[i]);
        const float length = offset.length();
        if (length >= 2e-37f) normal = length == 1.0f ? offset : offset / length;
        const Vec2 radial = normal * p.radialAccel[i];
        const Vec2 tangential = Vec2(-normal.y, normal.x) * p.tangentialAccel[i];
        const Vec2 acceleration = (radial + tangential + _modeA.gravity) * dt;
        p.dirX[i] += acceleration.x;
        p.dirY[i] += acceleration.y;
        p.posx[i] += p.dirX[i] * dt * flip;
        p.posy[i] += p.dirY[i] * dt * flip;
    }
}

void ParticleSystem::moveRadiusParticles(float dt)
{
    ParticleData& p = _particleData;
    const int n = _particleCount;
    for (int i = 0; i < n; ++i) p.angle[i] += p.degreesPerSecond[i] * dt;
    for (int i = 0; i < n; ++i) p.radius[i] += p.deltaRadius[i] * dt;
    for (int i = 0; i < n; ++i) p.posx[i] = -std::cos(p.angle[i]) * p.radius[i];
    for (int i = 0; i < n; ++i) p.posy[i] = -std::sin(p.angle[i]) * p.radius[i] * float(_yCoordFlipped);
}

void ParticleSystem::fadeParticles(float dt)
{
    ParticleData& p = _particleData;
    const int n = _particleCount;
    for (int i = 0; i < n; ++i) p.colorR[i] += p.deltaColorR[i] * dt;
    for (int i = 0; i < n; ++i) p.colorG[i] += p.deltaColorG[i] * dt;
    for (int i = 0; i < n; ++i) p.colorB[i] += p.deltaColorB[i] * dt;
    for (int i = 0; i < n; ++i) p.colorA[i] += p.deltaColorA[i] * dt;
    for (int i = 0; i < n; ++i) p.size[i] = std::max(0.0f, p.size[i] + p.deltaSize[i] * dt);
    for (int i = 0; i < n; ++i) p.rotation[i] += p.deltaRotation[i] * dt;
}

void ParticleSystem::update(float dt)
{
    // 1. Emission.
    emit(dt);
    // 2-3. Ageing and removal.
    for (int i = 0; i < _particleCount; ++i) _particleData.timeToLive[i] -= dt;
    removeDeadParticles();
    // Finished: emitting no more (stopped, or with no emission at all) and the last particle
    // gone. A system still emitting may simply not have spawned its first particle yet.
    if (_particleCount == 0 && (!_isActive || _emissionRate <= 0) && _isAutoRemoveOnFinish) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
        return;
    }
    // 4-5. Motion.
    if (_emitterMode == Mode::GRAVITY) {
        moveGravityParticles(dt);
    } else {
        moveRadiusParticles(dt);
    }
    // 6. Colour, size and spin.
    fadeParticles(dt);
    // 7-8. Geometry, for a system that is drawn; a hidden one makes it when it is next drawn.
    _transformSystemDirty = false;
    _quadsBehind = !_visible;
    if (_visible) {
        updateParticleQuads();
        uploadParticleQuads();
    }
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::setScaleX(float scaleX)
{
    _transformSystemDirty = true;
    Node::setScaleX(scaleX);
}

void ParticleSystem::setScaleY(float scaleY)
{
    _transformSystemDirty = true;
    Node::setScaleY(scaleY);
}

void ParticleSystem::setScale(float scale)
{
    _transformSystemDirty = true;
    Node::setScale(scale);
}

void ParticleSystem::setRotation(float rotation)
{
    _transformSystemDirty = true;
    Node::setRotation(rotation);
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    updateBlendFunc();
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blendFunc.src == blendFunc.src && _blendFunc.dst == blendFunc.dst) return;
    _blendFunc = blendFunc;
    updateBlendFunc();
}

bool ParticleSystem::isBlendAdditive() const
{
    return _blendFunc.src == GL_SRC_ALPHA && _blendFunc.dst == GL_ONE;
}

void ParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        _blendFunc = BlendFunc::ADDITIVE;
    } else if (_texture && !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

void ParticleSystem::updateBlendFunc()
{
    if (!_texture) return;
    _opacityModifyRGB = false;
    if (_blendFunc.src != GL_ONE || _blendFunc.dst != GL_ONE_MINUS_SRC_ALPHA) return;
    if (_texture->hasPremultipliedAlpha()) {
        _opacityModifyRGB = true;
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

}  // namespace engine

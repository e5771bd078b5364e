/*
 * Sizes, empties and copies the per-property particle arrays through one shared visitor, so they
 * keep equal lengths and an index means the same particle in each.
 */
#include "2d/ParticleData.h"

#include <new>

namespace engine {

namespace {
namespace particle_data {

// A property array missing from this list would stay unallocated and be skipped by copies.
// Visitors take auto& because atlasIndex holds integers, not floats.
template <typename Visitor>
void forEachArray(ParticleData& data, Visitor&& visit)
{
    for (std::vector<float>* array :
         {&data.posx, &data.posy, &data.startPosX, &data.startPosY, &data.colorR, &data.colorG, &data.colorB,
          &data.colorA, &data.deltaColorR, &data.deltaColorG, &data.deltaColorB, &data.deltaColorA, &data.size,
          &data.deltaSize, &data.rotation, &data.deltaRotation, &data.timeToLive, &data.dirX, &data.dirY,
          &data.radialAccel, &data.tangentialAccel, &data.angle, &data.degreesPerSecond, &data.radius,
          &data.deltaRadius}) {
        visit(*array);
    }
    visit(data.atlasIndex);
}

}  // namespace particle_data
}  // namespace

bool ParticleData::init(int count)
{
    release();
    if (count < 0) return false;
    try {
        particle_data::forEachArray(*this, [count](auto& array) { array.assign(std::size_t(count), 0); });
    } catch (const std::bad_alloc&) {
        // Arrays assigned before the failure still hold memory.
        release();
        return false;
    }
    maxCount = count;
    return true;
}

void ParticleData::release()
{
    particle_data::forEachArray(*this, [](auto& array) {
        array.clear();
        // clear() alone keeps the capacity.
        array.shrink_to_fit();
    });
    maxCount = 0;
}

void ParticleData::copyParticle(int to, int from)
{
    // Indexes are unchecked, and the caller lowers its own live count afterwards.
    particle_data::forEachArray(*this, [to, from](auto& array) { array[std::size_t(to)] = array[std::size_t(from)]; });
}

}  // namespace engine

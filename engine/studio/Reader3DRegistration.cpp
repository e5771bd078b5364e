/*
 * Gives the shared object factory a name and a creation function for each 3D reader, so a reader
 * can be obtained by its name. What is handed over is the address of createInstance, not a reader,
 * so a reader need not exist when register3DReaders runs.
 */
#include "studio/Reader3DRegistration.h"

#include "base/ObjectFactory.h"
#include "studio/GameNode3DReader.h"
#include "studio/Light3DReader.h"
#include "studio/Node3DReader.h"
#include "studio/Particle3DReader.h"
#include "studio/Sprite3DReader.h"
#include "studio/UserCameraReader.h"

namespace engine::studio {

void register3DReaders()
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    factory->registerType(ObjectFactory::TInfo("Node3DReader", &Node3DReader::createInstance));
    factory->registerType(ObjectFactory::TInfo("Sprite3DReader", &Sprite3DReader::createInstance));
    factory->registerType(ObjectFactory::TInfo("Light3DReader", &Light3DReader::createInstance));
    factory->registerType(ObjectFactory::TInfo("UserCameraReader", &UserCameraReader::createInstance));
    factory->registerType(ObjectFactory::TInfo("Particle3DReader", &Particle3DReader::createInstance));
    factory->registerType(ObjectFactory::TInfo("GameNode3DReader", &GameNode3DReader::createInstance));
}

}  // namespace engine::studio
